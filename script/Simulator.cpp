#include "script/Simulator.h"

#include <new>
#include <ostream>

#include "script/Overloaded.h"
#include "script/StreamSource.h"
#include "script/Values.h"

namespace hopwick::sim {

namespace {

// The window as the simulator plays it: boxes are printed and answered with
// OK at once, and the window top is whatever the script set. Events go out
// at once: they come in the middle of a run of ticks.
class SimPlatform final : public Platform {
public:
    explicit SimPlatform(std::ostream& out) : out_(out) {}

    void ShowMessage(std::string_view title, std::string_view text) override { Print(MessageLine(title, text)); }

    void EndProgram() override {
        if (!ended_) Print(kEndLine);
        ended_ = true;
    }

    float WindowTop() const override { return top; }

    // While holding, the lines wait for Release, so that an observer's lines
    // about the same step can go first.
    void Hold() { holding_ = true; }
    void Release() {
        out_ << held_ << std::flush;
        held_.clear();
        holding_ = false;
    }

    float top = 0;

private:
    void Print(std::string_view line) {
        if (holding_) {
            held_.append(line).push_back('\n');
        } else {
            // A box or the end comes in the middle of a run of ticks, which
            // may be stopped before it is over.
            out_ << line << '\n' << std::flush;
        }
    }

    std::ostream& out_;
    bool ended_ = false;
    bool holding_ = false;
    std::string held_;
};

std::string TargetLine(const Target& target, const Game& game, float windowTop) {
    return target.Name() + ' ' + FormatValue(target.Read(game, windowTop)) + '\n';
}

void RenderFrame(const Render& command, const Game& game, const RenderFunction& render) {
    if (!render) throw ScriptError("render: this build has no painter");
    const std::string& path = command.path;
    if (path.empty()) throw ScriptError("render: the file name is empty");
    if (path.find('\0') != std::string::npos) throw ScriptError("render: a file name cannot hold a NUL byte");
    std::string error;
    if (!render(game, path, error)) {
        throw ScriptError("render: " + (error.empty() ? "cannot write " + Shown(path) : error));
    }
}

}  // namespace

void Apply(const Input& input, Game& game, float& windowTop) {
    std::visit(Overloaded{
                   [&](const Tick& tick) {
                       for (std::uint64_t n = tick.count; n > 0 && !game.Ended(); --n) game.Tick();
                   },
                   [&](const KeyDown& key) { game.KeyDown(key.code); },
                   [&](const KeyUp& key) { game.KeyUp(key.code); },
                   [&](const Call& call) { (game.*call.procedure->run)(); },
                   [&](const Set& set) { set.target.Write(set.value, game, windowTop); },
               },
               input);
}

std::string DumpText(const Game& game, float windowTop) {
    std::string text;
    for (const Target& target : Target::All()) text += TargetLine(target, game, windowTop);
    return text;
}

std::string MessageLine(std::string_view title, std::string_view text) {
    return "message " + QuoteText(title) + ' ' + QuoteText(text);
}

int RunScript(std::istream& script, std::ostream& out, std::ostream& err, const RenderFunction& render,
              StepObserver* observer) {
    SimPlatform platform(out);
    Game game(platform);
    game.Start();
    if (observer != nullptr) observer->Started(game);
    const auto observed = [&](const Input& input, bool tick) {
        platform.Hold();
        Apply(input, game, platform.top);
        observer->Stepped(game, tick, out);
        platform.Release();
    };
    // An observer sees every tick of a run on its own.
    const auto apply = [&](const Input& input) {
        if (observer == nullptr) {
            Apply(input, game, platform.top);
        } else if (const auto* run = std::get_if<Tick>(&input)) {
            for (std::uint64_t n = run->count; n > 0 && !game.Ended(); --n) observed(Tick{}, true);
        } else {
            observed(input, false);
        }
    };
    StreamSource source(script);
    ScriptReader reader(source);
    const auto fail = [&](std::string_view reason) {
        out.flush();
        err << ErrorLine(reader.LineNumber(), reason) << '\n';
        return kExitError;
    };
    // What was printed goes out before the game runs, which may take long
    // (`tick 100000000`): a run stopped meanwhile has printed all before it.
    // Runs of `get` and `dump` stay buffered.
    try {
        while (!game.Ended()) {
            const std::optional<Command> command = reader.Next();
            if (!command) break;
            std::visit(Overloaded{
                           [&](const Input& input) {
                               out.flush();
                               apply(input);
                           },
                           [&](const Get& get) { out << TargetLine(get.target, game, platform.top); },
                           [&](const Dump&) { out << DumpText(game, platform.top); },
                           [&](const Render& render_command) {
                               out.flush();
                               RenderFrame(render_command, game, render);
                           },
                       },
                       *command);
        }
    } catch (const ScriptError& e) {
        return fail(e.what());
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    }
    out.flush();
    return kExitOk;
}

}  // namespace hopwick::sim
