#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/Run.h"
#include "session/Session.h"

namespace hopwick {

// How a split compares with the record's: ahead is faster.
enum class SplitLead : std::uint8_t { None, Ahead, Even, Behind };

// What the timer shows beside the menus.
struct TimerView {
    std::string time;        // the game time, m:ss.cc
    std::string split;       // for a few seconds after a split: "1-2 0:41.25", "Win 2:44.06"
    std::string difference;  // and its difference from the record's split: "-1.50", "+0:03.25"
    SplitLead lead = SplitLead::None;
    bool newRecord = false;  // the game just ended with a record

    bool operator==(const TimerView&) const = default;
};

// A split's difference from the record's, in ticks, as split timers show
// it: seconds under a minute, the sign always.
std::string SplitDifference(std::int64_t ticks);

// The game time and splits of the game being played or replayed, on the
// game's own ticks: boxes, holds and the game speed do not change them.
class RunTimer final : public SessionFeature {
public:
    // A split stays beside the timer for three seconds of game time; the
    // win's stays.
    static constexpr std::uint64_t kSplitShownTicks = 3 * sim::kTicksPerSecond;

    const sim::RunClock& clock() const { return clock_; }
    // The record's splits that new ones are compared with; none, none.
    void SetRecordSplits(std::vector<std::uint64_t> splits) { recordSplits_ = std::move(splits); }
    void SetNewRecord(bool newRecord) { newRecord_ = newRecord; }
    TimerView View() const;

    void GameStarted(const Game& game) override;
    void BeforeInput(const sim::Input& input, const Game& game) override;
    void AfterInput(const sim::Input& input, const Game& game) override;

private:
    sim::RunClock clock_;
    std::vector<std::uint64_t> recordSplits_;
    bool newRecord_ = false;
};

}  // namespace hopwick
