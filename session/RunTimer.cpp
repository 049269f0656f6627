/*
 * Feeds a sim::RunClock from the session's input hooks and reads it back as a TimerView. The view
 * holds the game time and, while the latest split is fresh or the run was won, that split. It also
 * holds the split's signed gap to the record's split at the same index, when the record has one.
 * GameStarted resets the clock and the record flag before a game's inputs arrive.
 */
#include "session/RunTimer.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace hopwick {

namespace {

// What each split marks, in order.
constexpr std::array<std::string_view, 4> kSplitNames{"1-2", "1-3", "1-4", "Win"};

}  // namespace

// Traced with the m:ss.cc form: 0:03.25 loses "0:" to give 03.25, then its leading zero to give
// 3.25. 0:00.50 becomes 00.50 and then 0.50, keeping the zero before the point. 1:02.00 stays
// whole.
std::string SplitDifference(std::int64_t ticks) {
    const std::uint64_t size = static_cast<std::uint64_t>(std::llabs(ticks));
    std::string shown = sim::GameTime(size);
    // Under a minute the minutes go.
    if (shown.starts_with("0:")) shown.erase(0, 2);
    if (shown.starts_with('0') && shown[1] != '.') shown.erase(0, 1);
    return (ticks < 0 ? "-" : "+") + shown;
}

void RunTimer::GameStarted(const Game& /*game*/) {
    clock_ = {};
    newRecord_ = false;
}

void RunTimer::BeforeInput(const sim::Input& /*input*/, const Game& game) { clock_.Before(game); }

void RunTimer::AfterInput(const sim::Input& input, const Game& game) { clock_.After(input, game); }

TimerView RunTimer::View() const {
    TimerView view;
    view.time = sim::GameTime(clock_.ticks());
    view.newRecord = newRecord_;
    const std::vector<std::uint64_t>& splits = clock_.splits();
    if (splits.empty()) return view;
    const std::size_t last = splits.size() - 1;
    const bool won = clock_.outcome() == sim::RunOutcome::Won;
    if (!won && clock_.ticks() - splits[last] >= kSplitShownTicks) return view;
    view.split = std::string(kSplitNames.at(last)) + ' ' + sim::GameTime(splits[last]);
    // Example: a split at 2600 ticks against a record split of 2700 gives -100, so Ahead.
    if (last < recordSplits_.size()) {
        const auto difference =
            static_cast<std::int64_t>(splits[last]) - static_cast<std::int64_t>(recordSplits_[last]);
        view.difference = SplitDifference(difference);
        view.lead = difference < 0 ? SplitLead::Ahead : difference > 0 ? SplitLead::Behind : SplitLead::Even;
    }
    return view;
}

}  // namespace hopwick
