#include "script/Verify.h"

#include <array>
#include <cstdio>
#include <new>
#include <optional>
#include <ostream>
#include <string>

#include "script/Overloaded.h"
#include "script/QuietPlatform.h"
#include "script/Run.h"
#include "script/Simulator.h"
#include "script/StreamSource.h"

namespace hopwick::sim {

namespace {

// Thrown for a line that no player could have played.
struct NotARun {
    std::string reason;
};

// What a player can give the game: time, keys, the window's place and the
// three menu commands.
void CheckPlayable(const Input& input) {
    std::visit(Overloaded{
                   [](const Set& set) {
                       if (set.target != Target::Named("Form1.Top")) {
                           throw NotARun{"a player cannot set " + set.target.Name()};
                       }
                   },
                   [](const Call& call) {
                       const std::string_view name = call.procedure->name;
                       if (name != "mnuExit_Click" && name != "mnuHTP_Click" && name != "mnuAbout_Click") {
                           throw NotARun{"a player cannot call " + std::string(name)};
                       }
                   },
                   [](const auto&) {},
               },
               input);
}

std::string Hex64(std::uint64_t value) {
    std::array<char, 17> text{};
    std::snprintf(text.data(), text.size(), "%016llx", static_cast<unsigned long long>(value));
    return text.data();
}

std::string SplitList(const RunClock& clock) {
    if (clock.splits().empty()) return "-";
    std::string list;
    for (const std::uint64_t split : clock.splits()) list += (list.empty() ? "" : ",") + std::to_string(split);
    return list;
}

std::string ResultLine(const RunClock& clock, const Game& game, float windowTop, bool assisted) {
    return std::string(OutcomeName(clock.outcome())) + " ticks=" + std::to_string(clock.ticks()) +
           " splits=" + SplitList(clock) + " score=" + game.scene.scoreLabel.Caption +
           " lives=" + std::to_string(game.LivesLeft()) + " assisted=" + (assisted ? "yes" : "no") +
           " dump=" + Hex64(Fnv1a64(DumpText(game, windowTop)));
}

// One input as the game receives it from a player, a run of ticks one tick
// at a time.
void Play(const Input& input, Game& game, float& windowTop, RunClock& clock) {
    if (const Tick* tick = std::get_if<Tick>(&input)) {
        for (std::uint64_t n = tick->count; n > 0 && !game.Ended(); --n) {
            clock.Before(game);
            game.Tick();
            clock.After(Tick{}, game);
        }
        return;
    }
    clock.Before(game);
    Apply(input, game, windowTop);
    clock.After(input, game);
}

}  // namespace

std::uint64_t Fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

int VerifyScript(std::istream& script, std::ostream& out, std::ostream& err) {
    QuietPlatform platform;
    Game game(platform);
    game.Start();
    RunClock clock;
    StreamSource source(script);
    ScriptReader reader(source);
    try {
        while (!game.Ended()) {
            const std::optional<Command> command = reader.Next();
            if (!command) break;
            if (std::holds_alternative<Render>(*command)) throw NotARun{"a player cannot render"};
            // get and dump only look.
            const Input* input = std::get_if<Input>(&*command);
            if (input == nullptr) continue;
            CheckPlayable(*input);
            Play(*input, game, platform.top, clock);
        }
    } catch (const ScriptError& e) {
        err << ErrorLine(reader.LineNumber(), e.what()) << '\n';
        return kExitError;
    } catch (const NotARun& e) {
        err << "hopwick-sim: not a run: line " << reader.LineNumber() << ": " << e.reason << '\n';
        return kExitNotARun;
    } catch (const std::bad_alloc&) {
        err << ErrorLine(reader.LineNumber(), "out of memory") << '\n';
        return kExitError;
    }
    out << ResultLine(clock, game, platform.top, reader.SawAssistedMark()) << '\n';
    return kExitOk;
}

}  // namespace hopwick::sim
