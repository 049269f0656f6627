// The ghost: a run raced in a second game, drawn see-through where its
// player stood at the player's tick, only in the same level.
#include <string>

#include <gtest/gtest.h>

#include "script/Simulator.h"
#include "session/Ghost.h"
#include "session/Session.h"
#include "support/RecordingPlatform.h"
#include "support/Scenarios.h"

namespace hopwick {
namespace {

constexpr std::int64_t kTick = 15'625'000;  // 64 ticks a second

const DrawOp* GhostOp(const Frame& frame) {
    for (const DrawOp& op : frame.ops) {
        if (op.object == kGhostObject) return &op;
    }
    return nullptr;
}

// Each tick, the ghost is where the simulator has the run's player after
// as many ticks, while the player waits in level 1-1; once the run is in
// another level it is drawn nowhere.
TEST(Ghost, IsDrawnWhereTheRunsPlayerStoodAtEachTickInTheSameLevelOnly) {
    const std::string script = ScenarioText("replay_win.sim");
    Session session;
    Ghost ghost(session);
    session.AddFeature(ghost);
    std::string error;
    ASSERT_TRUE(ghost.Race(script, error)) << error;

    test::RecordingPlatform platform;
    Game run(platform);
    run.Start();
    float top = 0;
    std::optional<sim::Playback> playback = sim::Playback::Read(script, error);
    ASSERT_TRUE(playback);

    session.SetHeld(Hold::Hidden, false);
    int drawn = 0;
    int hidden = 0;
    for (std::int64_t ns = 0; run.CurrentLevel() <= 2 && !run.Ended(); ns += kTick) {
        ASSERT_EQ(session.Advance(ns), 1);
        // The simulator's run up to and including its next tick.
        while (true) {
            const bool tick = playback->NextIsTick();
            sim::Apply(*playback->Next(), run, top);
            if (tick) break;
        }
        const DrawOp* op = GhostOp(session.Compose(ns));
        if (run.CurrentLevel() != 1) {
            EXPECT_EQ(op, nullptr) << "tick " << session.tickCount();
            ++hidden;
            continue;
        }
        ASSERT_NE(op, nullptr) << "tick " << session.tickCount();
        EXPECT_EQ(op->box, PixelRect(run.scene.Tovik)) << "tick " << session.tickCount();
        EXPECT_EQ(op->picture, static_cast<std::int32_t>(run.scene.Tovik.Picture));
        EXPECT_EQ(op->opacity, kGhostOpacity);
        ++drawn;
    }
    EXPECT_GT(drawn, 500);
    EXPECT_GT(hidden, 100);
}

// Under the player's own picture, over the rest; a watched replay has none.
TEST(Ghost, LiesJustUnderThePlayerAndNeverInAReplay) {
    Session session;
    Ghost ghost(session);
    session.AddFeature(ghost);
    std::string error;
    ASSERT_TRUE(ghost.Race("keydown 39\ntick 40\n", error)) << error;
    session.SetHeld(Hold::Hidden, false);
    for (std::int64_t ns = 0; session.tickCount() < 20; ns += kTick) session.Advance(ns);
    const Frame& frame = session.Compose(0);
    const DrawOp* op = GhostOp(frame);
    ASSERT_NE(op, nullptr);
    const auto at = op - frame.ops.data();
    const DrawOp& next = frame.ops[static_cast<std::size_t>(at) + 1];
    EXPECT_EQ(next.kind, DrawKind::Picture);
    EXPECT_EQ(next.picture, static_cast<std::int32_t>(session.game().scene.Tovik.Picture)) << "the player right after";

    session.SetGhostEnabled(false);
    EXPECT_EQ(GhostOp(session.Compose(0)), nullptr) << "the setting turns it off";
    session.SetGhostEnabled(true);
    ASSERT_TRUE(session.PlayReplay("tick 30\n", 1, error));
    for (std::int64_t ns = 0; session.tickCount() < 20; ns += kTick) session.Advance(ns);
    EXPECT_EQ(GhostOp(session.Compose(0)), nullptr);
}

}  // namespace
}  // namespace hopwick
