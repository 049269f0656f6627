#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>

// hopwick-sim --verify: a script run as a player's run, reported in one
// line that a program can trust (the manual, hopwick-sim(1), fixes its form).
namespace hopwick::sim {

// The exit status of a script that does what a player cannot.
inline constexpr int kExitNotARun = 3;

// Runs `script` as a player's run: the one line on `out` and status 0; a
// script error as the simulator reports it, status 2; `not a run: line N:
// REASON` on `err`, status 3. Nothing on `out` unless the run is valid.
int VerifyScript(std::istream& script, std::ostream& out, std::ostream& err);

// FNV-1a, 64 bits.
std::uint64_t Fnv1a64(std::string_view bytes);

}  // namespace hopwick::sim
