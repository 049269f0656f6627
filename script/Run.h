#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/Game.h"
#include "script/Script.h"

// A game as a player's run: its time in ticks, its splits and how it ended,
// the same wherever it is played, so that runs compare exactly.
namespace hopwick::sim {

// 64 ticks a second.
inline constexpr std::uint64_t kTicksPerSecond = 64;

enum class RunOutcome : std::uint8_t { Running, Won, Lost, Exited };
std::string_view OutcomeName(RunOutcome outcome);

// A game time as m:ss.cc, rounded down to the hundredth.
std::string GameTime(std::uint64_t ticks);

// Follows one game from its start: call Before and After around every input,
// a tick being exactly one tick of the game.
class RunClock {
public:
    void Before(const Game& game) { levelBefore_ = game.CurrentLevel(); }
    void After(const Input& input, const Game& game);

    // The ticks since the game began: the game time.
    std::uint64_t ticks() const { return ticks_; }
    // The ticks at which levels 1-2, 1-3 and 1-4 began and the game was won,
    // as far as the run got.
    const std::vector<std::uint64_t>& splits() const { return splits_; }
    RunOutcome outcome() const { return outcome_; }

private:
    std::uint64_t ticks_ = 0;
    std::vector<std::uint64_t> splits_;
    RunOutcome outcome_ = RunOutcome::Running;
    int levelBefore_ = kNoLevel;
};

// The marks a script carries in comment lines of their own: a recording when
// the game was played slower than its own speed, and a script a program made.
inline constexpr std::string_view kAssistedMark = "# assisted";
inline constexpr std::string_view kToolAssistedMark = "# tool-assisted";
// Whether `line` is `mark`, alone or followed by a blank and more words.
bool IsMarkLine(std::string_view line, std::string_view mark);

}  // namespace hopwick::sim
