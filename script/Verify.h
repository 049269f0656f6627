#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/Run.h"

// hopwick-sim --verify: a script run as a player's run, reported in one
// line that a program can trust (the manual, hopwick-sim(1), fixes its form).
// Plain C++ on the core alone, so that a server can link it without the
// window's libraries and verify run after run in one process.
namespace hopwick::sim {

// The exit status of a script that does what a player cannot.
inline constexpr int kExitNotARun = 3;

// The rules a line was verified under, the line's last field. Raised by hand
// whenever a change of the core changes what a run does: the same script then
// gives another line, and a line is only comparable with lines of its rules.
// tests/sim/rules_test.cpp fails until it is raised.
#ifdef HOPWICK_RULES_VARIANT
inline constexpr int kRules = 2;  // the board's test build with one rule changed
#else
inline constexpr int kRules = 1;
#endif

// The longest run: an hour of game time, counted over every `tick` line as it
// is read.
inline constexpr std::uint64_t kLongestRunTicks = 3600 * kTicksPerSecond;
// The largest script, as the page takes replays.
inline constexpr std::size_t kLargestRunBytes = 4 * 1024 * 1024;
// The window tops a player's window can have: whole twips, within the range
// where a float holds every whole number.
inline constexpr float kFarthestWindowTop = 16777216;

// What a script says of itself in comment lines of their own, unchecked.
struct RunClaims {
    bool assisted = false;      // `# assisted`: played slower than the game's speed
    bool toolAssisted = false;  // `# tool-assisted`: made by a program, not played
    bool operator==(const RunClaims&) const = default;
};

// A run that verified: what the game says at its end.
struct VerifiedRun {
    RunOutcome outcome = RunOutcome::Running;
    std::uint64_t ticks = 0;
    std::vector<std::uint64_t> splits;
    std::string score;
    int lives = 0;
    RunClaims claims;
    std::uint64_t dump = 0;
};

// The result of one verification: the run, or the one line that says why
// there is none, without its line ending.
struct Verdict {
    int status = 0;  // kExitOk, kExitError (a script error) or kExitNotARun
    std::optional<VerifiedRun> run;
    std::string error;
};

// Verifies a whole script, each call with a game of its own.
Verdict Verify(std::string_view script);

// The line --verify prints for a run, without its line ending.
std::string VerifyLine(const VerifiedRun& run);

// Runs the script in `script` as a player's run: the one line on `out` and
// status 0; a script error as the simulator reports it, status 2; `not a
// run: ...` on `err`, status 3. Nothing on `out` unless the run is valid.
int VerifyScript(std::istream& script, std::ostream& out, std::ostream& err);

// FNV-1a, 64 bits.
std::uint64_t Fnv1a64(std::string_view bytes);

}  // namespace hopwick::sim
