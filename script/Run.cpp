#include "script/Run.h"

#include <array>
#include <cstdio>
#include <variant>

namespace hopwick::sim {

std::string_view OutcomeName(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::Won: return "won";
        case RunOutcome::Lost: return "lost";
        case RunOutcome::Exited: return "exited";
        case RunOutcome::Running: break;
    }
    return "running";
}

std::string GameTime(std::uint64_t ticks) {
    const std::uint64_t hundredths = ticks * 100 / kTicksPerSecond;
    std::array<char, 32> text{};
    const int length = std::snprintf(text.data(), text.size(), "%llu:%02llu.%02llu",
                                     static_cast<unsigned long long>(hundredths / 6000),
                                     static_cast<unsigned long long>(hundredths / 100 % 60),
                                     static_cast<unsigned long long>(hundredths % 100));
    return std::string(text.data(), static_cast<std::size_t>(length));
}

void RunClock::After(const Input& input, const Game& game) {
    if (outcome_ != RunOutcome::Running) return;
    const bool tick = std::holds_alternative<Tick>(input);
    if (tick) ++ticks_;
    if (game.Ended()) {
        // A tick ends the game by the boss or by the last life; anything
        // else that ends it is File > Exit.
        outcome_ = !tick ? RunOutcome::Exited : game.LivesLeft() == 0 ? RunOutcome::Lost : RunOutcome::Won;
        if (outcome_ == RunOutcome::Won) splits_.push_back(ticks_);
        return;
    }
    // Levels only go forward; losing a life loads the same one again.
    if (tick && game.CurrentLevel() > levelBefore_ && levelBefore_ != kNoLevel) splits_.push_back(ticks_);
}

bool IsMarkLine(std::string_view line, std::string_view mark) {
    return line.starts_with(mark) && (line.size() == mark.size() || line[mark.size()] == ' ');
}

}  // namespace hopwick::sim
