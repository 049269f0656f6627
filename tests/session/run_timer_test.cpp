// The timer and its splits: on the game's ticks, whatever holds the game.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "session/RunTimer.h"
#include "session/Session.h"
#include "support/Scenarios.h"
#include "support/SimulatorRun.h"

namespace hopwick {
namespace {

// Checks the run timer as a feature of a Session that plays a replay. The timer's clock (outcome,
// ticks and splits) is compared with what RunVerify prints for the same script, and View() is
// checked for the split label, the difference from record splits and the lead. Time is counted in
// game ticks, 64 a second, with kTick = 15,625,000 ns each. A pause or a faster replay therefore
// changes the wall time but not the timer's reading.
constexpr std::int64_t kTick = 15'625'000;  // 64 ticks a second

std::string ClockLine(const sim::RunClock& clock) {
    std::string splits;
    // Joins the split tick counts with commas and no leading comma, e.g. "412,900".
    for (const std::uint64_t split : clock.splits()) splits += (splits.empty() ? "" : ",") + std::to_string(split);
    // Builds the line's start as "<outcome> ticks=<n> splits=<list>", with "-" when there are no
    // splits; the verify output is expected to begin with this followed by a space.
    return std::string(sim::OutcomeName(clock.outcome())) + " ticks=" + std::to_string(clock.ticks()) +
           " splits=" + (splits.empty() ? "-" : splits);
}

TEST(RunTimer, AReplayAtSpeed16TimesTheRunAsTheSimulatorDoes) {
    Session session;
    RunTimer timer;
    session.AddFeature(timer);
    std::string error;
    const std::string script = ScenarioText("replay_win.sim");
    // Plays at speed 16, so each kTick of wall time is worth 16 game ticks, yet the timer must
    // count the same ticks as the simulator.
    ASSERT_TRUE(session.PlayReplay(script, 16, error)) << error;
    TimerView lastSplit;
    // The hour of wall time is only a cap in case the replay never ends.
    for (std::int64_t ns = 0; !session.Ended() && ns < 3600LL * 1'000'000'000; ns += kTick) {
        session.Advance(ns);
        // Keeps the last view that showed a split, so its lead can be checked after the loop.
        if (!timer.View().split.empty()) lastSplit = timer.View();
    }
    // What --verify says of the same script.
    const std::string verified = RunVerify(script).out;
    EXPECT_TRUE(verified.starts_with(ClockLine(timer.clock()) + " ")) << verified;
    EXPECT_EQ(timer.View().split, "Win " + sim::GameTime(timer.clock().ticks())) << "the win's split stays";
    // SetRecordSplits was never called, so there is nothing to be ahead of or behind.
    EXPECT_EQ(lastSplit.lead, SplitLead::None) << "no record to compare with";
}

TEST(RunTimer, ShowsEachSplitForThreeSecondsAgainstTheRecord) {
    Session session;
    RunTimer timer;
    session.AddFeature(timer);
    // The winning run, out of level 1-1.
    std::string error;
    ASSERT_TRUE(session.PlayReplay(ScenarioText("replay_win.sim"), 1, error)) << error;
    std::int64_t ns = 0;
    while (session.game().CurrentLevel() == 1 && ns < 60LL * 1'000'000'000) session.Advance(ns += kTick);
    ASSERT_EQ(timer.clock().splits().size(), 1u);
    const std::uint64_t split = timer.clock().splits()[0];
    EXPECT_EQ(timer.clock().ticks(), split);

    struct Case {
        std::int64_t recordOffset;  // the record's split minus this one
        std::string difference;
        SplitLead lead;
    };
    // Worked cases: +96 ticks is 1.5 s, so the record is later and the run is ahead by "-1.50". -3
    // ticks is 0.046875 s, shown as "+0.04" (cut to hundredths, not rounded). -4800 ticks is 75 s,
    // shown as "+1:15.00".
    for (const Case& c : {Case{+96, "-1.50", SplitLead::Ahead}, Case{-3, "+0.04", SplitLead::Behind},
                          Case{0, "+0.00", SplitLead::Even}, Case{-64 * 75, "+1:15.00", SplitLead::Behind}}) {
        // Goes through int64 so that a negative offset can be applied before storing the unsigned
        // record split.
        timer.SetRecordSplits({static_cast<std::uint64_t>(static_cast<std::int64_t>(split) + c.recordOffset)});
        const TimerView view = timer.View();
        // The label names the level being entered and the game time at which the split was taken.
        EXPECT_EQ(view.split, "1-2 " + sim::GameTime(split));
        EXPECT_EQ(view.difference, c.difference);
        EXPECT_EQ(view.lead, c.lead);
    }
    // A pause holds the game and the time with it.
    session.SetHeld(Hold::Pause, true);
    // About 15.6 s of wall time under the pause must add no ticks.
    for (int i = 0; i < 1000; ++i) session.Advance(ns += kTick);
    EXPECT_EQ(timer.clock().ticks(), split);
    session.SetHeld(Hold::Pause, false);
    // A split shows for 3 s of game time.
    while (timer.clock().ticks() < split + 192 - 1) session.Advance(ns += kTick);
    EXPECT_FALSE(timer.View().split.empty());
    session.Advance(ns += kTick);
    EXPECT_EQ(timer.View().split, "");
    // At exactly split + 192 the label clears while the running time goes on.
    EXPECT_EQ(timer.View().time, sim::GameTime(split + 192));

    // NewGame resets the timer, and its view must equal a default TimerView with the time
    // "0:00.00".
    session.NewGame();
    TimerView fresh;
    fresh.time = "0:00.00";
    EXPECT_EQ(timer.View(), fresh);
}

}  // namespace
}  // namespace hopwick
