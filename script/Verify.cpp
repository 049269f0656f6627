#include "script/Verify.h"

#include <array>
#include <cstdio>
#include <istream>
#include <new>
#include <optional>
#include <ostream>
#include <string>

#include "script/Overloaded.h"
#include "script/QuietPlatform.h"
#include "script/Run.h"
#include "script/Simulator.h"

namespace hopwick::sim {

namespace {

// Thrown for a script that no player could have played.
struct NotARun {
    std::string reason;
};

// The last word of a line: the value of a `set`.
std::string_view LastWord(std::string_view line) {
    const std::size_t end = line.find_last_not_of(" \t") + 1;
    const std::size_t start = line.find_last_of(" \t", end - 1) + 1;
    return line.substr(start, end - start);
}

// A window top as a player's window gives it, read from the text as written
// (a float would round 16777217 into range): whole twips, -0 being 0.
float PlayableWindowTop(std::string_view text) {
    constexpr auto kFarthest = static_cast<std::int64_t>(kFarthestWindowTop);
    try {
        return static_cast<float>(ParseInteger(text, -kFarthest, kFarthest));
    } catch (const ScriptError&) {
        throw NotARun{"a window top is a whole number from -16777216 to 16777216"};
    }
}

// What a player can give the game: time, keys, the window's place and the
// three menu commands. Returns the input as the player's window gives it.
Input Playable(const Input& input, std::string_view line) {
    return std::visit(Overloaded{
                          [&](const Set& set) -> Input {
                              if (set.target != Target::Named("Form1.Top")) {
                                  throw NotARun{"a player cannot set " + set.target.Name()};
                              }
                              return Set{set.target, PlayableWindowTop(LastWord(line))};
                          },
                          [](const Call& call) -> Input {
                              const std::string_view name = call.procedure->name;
                              if (name != "mnuExit_Click" && name != "mnuHTP_Click" && name != "mnuAbout_Click") {
                                  throw NotARun{"a player cannot call " + std::string(name)};
                              }
                              return call;
                          },
                          [](const auto& other) -> Input { return other; },
                      },
                      input);
}

std::string Hex64(std::uint64_t value) {
    std::array<char, 17> text{};
    std::snprintf(text.data(), text.size(), "%016llx", static_cast<unsigned long long>(value));
    return text.data();
}

// Words separated by commas, `-` for none.
std::string CommaList(const std::vector<std::string>& words) {
    if (words.empty()) return "-";
    std::string list;
    for (const std::string& word : words) list += (list.empty() ? "" : ",") + word;
    return list;
}

std::string SplitList(const std::vector<std::uint64_t>& splits) {
    std::vector<std::string> words;
    for (const std::uint64_t split : splits) words.push_back(std::to_string(split));
    return CommaList(words);
}

std::string ClaimList(const RunClaims& claims) {
    std::vector<std::string> words;
    if (claims.assisted) words.emplace_back("assisted");
    if (claims.toolAssisted) words.emplace_back("tool-assisted");
    return CommaList(words);
}

void NoteClaims(std::string_view line, RunClaims& claims) {
    if (IsMarkLine(line, kAssistedMark)) claims.assisted = true;
    if (IsMarkLine(line, kToolAssistedMark)) claims.toolAssisted = true;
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

// Refuses a script whose `tick` lines add up to more than the longest run,
// before any of them runs. Stops quietly at a script error, which the run
// reports where it meets it.
void CheckGameTime(ScriptReader& reader) {
    std::uint64_t ticks = 0;
    try {
        while (const std::optional<Command> command = reader.Next()) {
            const Input* input = std::get_if<Input>(&*command);
            const Tick* tick = input != nullptr ? std::get_if<Tick>(input) : nullptr;
            if (tick == nullptr) continue;
            if (tick->count > kLongestRunTicks - ticks) throw NotARun{"longer than an hour of game time (230400 ticks)"};
            ticks += tick->count;
        }
    } catch (const ScriptError&) {
    }
}

// Plays the script to its end; throws NotARun or ScriptError.
VerifiedRun PlayRun(ScriptReader& reader) {
    QuietPlatform platform;
    Game game(platform);
    game.Start();
    RunClock clock;
    VerifiedRun run;
    while (const std::optional<std::string_view> line = reader.NextLine()) {
        NoteClaims(*line, run.claims);
        // The run ends where the game ends: only comments may follow.
        if (game.Ended()) {
            if (!IsBlankOrComment(*line)) throw NotARun{"a line after the end of the game"};
            continue;
        }
        const std::optional<Command> command = ReadCommand(*line);
        if (!command) continue;
        if (std::holds_alternative<Render>(*command)) throw NotARun{"a player cannot render"};
        // get and dump only look.
        const Input* input = std::get_if<Input>(&*command);
        if (input == nullptr) continue;
        Play(Playable(*input, *line), game, platform.top, clock);
    }
    run.outcome = clock.outcome();
    run.ticks = clock.ticks();
    run.splits = clock.splits();
    run.score = game.scene.scoreLabel.Caption;
    run.lives = game.LivesLeft();
    run.dump = Fnv1a64(DumpText(game, platform.top));
    return run;
}

std::string NotARunLine(std::string_view where, std::string_view reason) {
    return "hopwick-sim: not a run: " + std::string(where) + std::string(reason);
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

std::string VerifyLine(const VerifiedRun& run) {
    return std::string(OutcomeName(run.outcome)) + " ticks=" + std::to_string(run.ticks) +
           " splits=" + SplitList(run.splits) + " score=" + run.score + " lives=" + std::to_string(run.lives) +
           " claims=" + ClaimList(run.claims) + " dump=" + Hex64(run.dump) + " rules=" + std::to_string(kRules);
}

Verdict Verify(std::string_view script) {
    Verdict verdict;
    if (script.size() > kLargestRunBytes) {
        verdict.status = kExitNotARun;
        verdict.error = NotARunLine("", "larger than 4 MiB (4194304 bytes)");
        return verdict;
    }
    ScriptReader scan(script);
    ScriptReader reader(script);
    const ScriptReader* at = &scan;  // the reader whose line is reported
    try {
        CheckGameTime(scan);
        at = &reader;
        verdict.run = PlayRun(reader);
    } catch (const ScriptError& e) {
        verdict.status = kExitError;
        verdict.error = ErrorLine(at->LineNumber(), e.what());
    } catch (const NotARun& e) {
        verdict.status = kExitNotARun;
        verdict.error = NotARunLine("line " + std::to_string(at->LineNumber()) + ": ", e.reason);
    } catch (const std::bad_alloc&) {
        verdict.status = kExitError;
        verdict.error = ErrorLine(at->LineNumber(), "out of memory");
    }
    return verdict;
}

int VerifyScript(std::istream& script, std::ostream& out, std::ostream& err) {
    // Read whole first, so that a script too large is refused before any
    // tick; a piece past the limit at most.
    std::string text;
    std::array<char, 65536> buffer{};
    while (text.size() <= kLargestRunBytes && script) {
        script.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        text.append(buffer.data(), static_cast<std::size_t>(script.gcount()));
    }
    if (script.bad()) {
        err << "hopwick-sim: cannot read the script\n";
        return kExitError;
    }
    const Verdict verdict = Verify(text);
    if (verdict.run) {
        out << VerifyLine(*verdict.run) << '\n';
    } else {
        err << verdict.error << '\n';
    }
    return verdict.status;
}

}  // namespace hopwick::sim
