// The game as the web page runs it: 64 ticks a second on the page's clock,
// boxes that hold the game, the end and a new game, and keys, fingers and
// pads merged, as the page's script drives it.
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/Simulator.h"
#include "web/Page.h"

namespace hopwick {
namespace {

// A tick lasts 15.625 ms.
constexpr double kTickMs = 15.625;

// Standard-layout pad buttons.
constexpr std::uint32_t kSouthButton = 1u << 0;
constexpr std::uint32_t kDpadRight = 1u << 15;

TEST(TickSchedule, RunsEachTickAtItsTimeAndMakesUpAtMostThree) {
    struct Call {
        std::int64_t atMicroseconds;
        std::int64_t due;
    };
    const std::vector<Call> calls{
        {1'000'000, 1},   // the first tick at once
        {1'015'624, 0},
        {1'015'625, 1},
        {1'020'000, 0},
        {1'062'500, 3},   // ticks 2, 3, 4
        {1'062'500, 0},
        {2'000'000, 3},   // a stall of 60 ticks: 3 of them, the rest dropped
        {2'000'001, 0},
        {2'015'625, 1},   // on the same grid after the stall
        {1'000'000, 0},   // a clock that steps back runs nothing
    };
    TickSchedule schedule;
    for (const Call& call : calls) EXPECT_EQ(schedule.Due(call.atMicroseconds), call.due) << call.atMicroseconds;
}

TEST(TickSchedule, DoesNotDriftWhateverTheFrameRate) {
    TickSchedule schedule;
    std::int64_t ticks = 0;
    // Ten minutes of frames at an uneven 59.94 a second.
    const std::int64_t frames = 600 * 5994 / 100;
    for (std::int64_t frame = 0; frame < frames; ++frame) ticks += schedule.Due(frame * 100'000'000 / 5994);
    const std::int64_t last = (frames - 1) * 100'000'000 / 5994;
    EXPECT_EQ(ticks, last / TickSchedule::kTickMicroseconds + 1);
}

TEST(TickSchedule, StartsAfreshAfterARestart) {
    TickSchedule schedule;
    EXPECT_EQ(schedule.Due(0), 1);
    schedule.Restart();
    EXPECT_EQ(schedule.Due(5'000'000), 1);
    EXPECT_EQ(schedule.Due(5'015'625), 1);
}

TEST(TickSchedule, TellsHowFarAMomentIsPastTheLastTick) {
    TickSchedule schedule;
    EXPECT_EQ(schedule.SinceLastTick(0), 1) << "before any tick the game is drawn as it is";
    schedule.Due(1'000'000);
    schedule.Due(1'015'625);
    EXPECT_EQ(schedule.SinceLastTick(1'015'625), 0);
    EXPECT_NEAR(schedule.SinceLastTick(1'023'438), 0.5, 1e-4);
    EXPECT_EQ(schedule.SinceLastTick(1'100'000), 1) << "a late frame shows the last tick's end";
}

class PageTest : public ::testing::Test {
protected:
    PageTest() { page.SetFocus(true); }

    // Runs the page for `ticks` ticks from `ms`, as animation frames would.
    double Play(double ms, int ticks) {
        for (int i = 0; i < ticks; ++i) {
            page.Advance(ms);
            ms += kTickMs;
        }
        return ms;
    }

    std::int16_t XSpeed() const { return page.game().XSpeed; }

    // The left edge of the player's picture in the frame for `ms`.
    int PlayerDrawnAt(double ms) {
        for (const DrawOp& op : page.Compose(ms).ops) {
            const auto picture = static_cast<PictureId>(op.picture);
            const bool player = picture == PictureId::Tovik || picture == PictureId::TovikLeft ||
                                picture == PictureId::TovikRight;
            if (op.kind == DrawKind::Picture && player) return op.box.x;
        }
        ADD_FAILURE() << "the player is not drawn";
        return 0;
    }

    Page page;
};

TEST_F(PageTest, StartsAsTheProgramStarts) {
    EXPECT_EQ(page.game().Form1.Caption, "Level 1-1");
    EXPECT_EQ(page.Box(), nullptr);
    EXPECT_FALSE(page.Ended());
    EXPECT_EQ(page.Advance(0), 1);
    EXPECT_EQ(page.tickCount(), 1u);
    EXPECT_FALSE(page.Compose(0).ops.empty());
}

TEST_F(PageTest, FramesBetweenTicksDrawTheRunningPlayerOnHisWay) {
    double ms = Play(0, 5);
    page.KeyDown(kKeyRight);
    ms = Play(ms, 3);
    const double lastTick = ms - kTickMs;
    const float left = page.game().scene.Tovik.Left;
    // 50 twips a tick: 3.33 pixels, a third of them after a third of a tick.
    EXPECT_EQ(PlayerDrawnAt(lastTick), static_cast<int>(std::nearbyint((left - 50) / 15)));
    EXPECT_EQ(PlayerDrawnAt(lastTick + kTickMs / 2), static_cast<int>(std::nearbyint((left - 25) / 15)));
    EXPECT_EQ(PlayerDrawnAt(lastTick + kTickMs), static_cast<int>(std::nearbyint(left / 15)));

    page.HowToPlay();
    EXPECT_EQ(PlayerDrawnAt(lastTick), static_cast<int>(std::nearbyint(left / 15))) << "under a box the game stands";
}

TEST_F(PageTest, ABoxHoldsTheGameAndLetsGoOfHeldKeys) {
    double ms = Play(0, 5);
    page.KeyDown(kKeyRight);
    EXPECT_EQ(XSpeed(), 50);

    page.HowToPlay();
    ASSERT_NE(page.Box(), nullptr);
    EXPECT_EQ(page.Box()->title, "How To Play");
    EXPECT_EQ(XSpeed(), 0) << "the box took the keyboard: the held arrow was let go";

    const std::uint64_t ticks = page.tickCount();
    Play(ms, 20);
    page.KeyDown(kKeyRight);
    page.About();  // the menus cannot be reached under a box
    EXPECT_EQ(page.tickCount(), ticks);
    EXPECT_EQ(XSpeed(), 0);
    EXPECT_EQ(page.Box()->title, "How To Play");

    page.CloseBox();
    EXPECT_EQ(page.Box(), nullptr);
    ms += 10'000;
    EXPECT_EQ(page.Advance(ms), 1) << "the time in the box is not made up for";
    page.KeyUp(kKeyRight);
    page.KeyDown(kKeyLeft);
    EXPECT_EQ(XSpeed(), -50);
}

TEST_F(PageTest, AnOpenMenuHoldsTheGameAsABoxDoes) {
    double ms = Play(0, 5);
    page.KeyDown(kKeyRight);
    page.SetMenuOpen(true);
    EXPECT_EQ(XSpeed(), 0) << "the menu took the keyboard";
    EXPECT_FALSE(page.Ticking());
    const std::uint64_t ticks = page.tickCount();
    Play(ms, 20);
    page.SetTouch(kTouchRight);
    EXPECT_EQ(page.tickCount(), ticks);
    EXPECT_EQ(XSpeed(), 0);

    page.SetMenuOpen(false);
    ms += 10'000;
    EXPECT_EQ(page.Advance(ms), 1) << "the time in the menu is not made up for";
    EXPECT_EQ(XSpeed(), 0) << "held since before the menu opened";
    page.SetTouch(0);
    page.SetTouch(kTouchRight);
    EXPECT_EQ(XSpeed(), 50);
}

TEST_F(PageTest, AGlidingObjectIsPlacedBetweenWholePixels) {
    double ms = Play(0, 5);
    page.KeyDown(kKeyRight);
    ms = Play(ms, 3);
    const double lastTick = ms - kTickMs;
    const float left = page.game().scene.Tovik.Left;
    // The player's picture operation, with its offset past its box.
    const Scene& scene = page.game().scene;
    auto drawn = [&](double at) {
        const Frame& frame = page.Compose(at);
        for (std::size_t i = 0; i < frame.ops.size(); ++i) {
            const DrawOp& op = frame.ops[i];
            if (op.kind == DrawKind::Picture && op.object >= 0 &&
                scene.DrawOrder()[static_cast<std::size_t>(op.object)] == &scene.Tovik) {
                return op.box.x + static_cast<double>(page.Offsets()[2 * i]);
            }
        }
        ADD_FAILURE() << "the player is not drawn";
        return 0.0;
    };
    for (const double part : {0.0, 0.25, 0.5, 0.75}) {
        EXPECT_NEAR(drawn(lastTick + part * kTickMs), (left - 50 * (1 - part)) / 15, 1e-3) << part;
    }
    // Blocks at rest stay on whole pixels, so that those that meet still meet.
    const Frame& frame = page.Compose(lastTick + kTickMs / 3);
    int atRest = 0;
    for (std::size_t i = 0; i < frame.ops.size(); ++i) {
        if (frame.ops[i].kind != DrawKind::Fill) continue;
        ++atRest;
        EXPECT_EQ(page.Offsets()[2 * i], 0.0f);
        EXPECT_EQ(page.Offsets()[2 * i + 1], 0.0f);
    }
    EXPECT_GT(atRest, 0);
}

TEST_F(PageTest, GameOverShowsItsBoxThenEnds) {
    Game& game = page.game();
    game.scene.lblMessage.Caption = "Lives: 1";
    // The small player walks into the Wumpet.
    game.scene.Tovik.Left = game.scene.Wumpet.Left - game.scene.Tovik.Width + 10;
    game.scene.Tovik.Top = game.scene.Wumpet.Top + game.scene.Wumpet.Height - game.scene.Tovik.Height;
    page.KeyDown(kKeyRight);
    page.Advance(0);

    ASSERT_NE(page.Box(), nullptr);
    EXPECT_EQ(page.Box()->title, "Game Over");
    EXPECT_EQ(page.Box()->text, "You Lose");
    EXPECT_FALSE(page.Ended()) << "the end panel waits for the box";
    page.CloseBox();
    EXPECT_TRUE(page.Ended());
    EXPECT_EQ(page.Advance(1000), 0);

    page.NewGame();
    EXPECT_FALSE(page.Ended());
    EXPECT_EQ(page.game().scene.lblMessage.Caption, "Lives: 3");
    EXPECT_EQ(page.Advance(2000), 1);
    EXPECT_EQ(XSpeed(), 0) << "a key held through the end plays again only when pressed again";
    page.KeyDown(kKeyRight);
    EXPECT_EQ(XSpeed(), 50);
}

TEST_F(PageTest, ExitEndsAtOnceWithoutABox) {
    Play(0, 3);
    page.Exit();
    EXPECT_EQ(page.Box(), nullptr);
    EXPECT_TRUE(page.Ended());
    page.KeyDown(kKeyRight);
    EXPECT_EQ(XSpeed(), 0);
    EXPECT_EQ(page.Advance(100), 0);
}

TEST_F(PageTest, KeysFingersAndPadsHoldACodeTogether) {
    page.KeyDown(kKeyRight);
    page.SetTouch(kTouchRight);
    page.SetPad(0, kDpadRight, 0);
    page.KeyUp(kKeyRight);
    page.SetPad(0, 0, 0);
    EXPECT_EQ(XSpeed(), 50) << "a finger still holds Right";
    page.SetTouch(0);
    EXPECT_EQ(XSpeed(), 0);

    page.SetPad(1, 0, 0.9);  // the stick, past its dead zone
    EXPECT_EQ(XSpeed(), 50);
    page.SetPad(1, 0, 0.2);
    EXPECT_EQ(XSpeed(), 0);

    page.SetTouch(kTouchJump);
    EXPECT_EQ(page.game().YSpeed, -50);
    page.SetTouch(0);
    page.SetPad(2, kSouthButton, 0);
    EXPECT_EQ(page.game().YSpeed, -50);
}

TEST_F(PageTest, NothingPlaysWithoutTheKeyboardOrWhileHidden) {
    page.KeyDown(kKeyRight);
    page.SetFocus(false);
    EXPECT_EQ(XSpeed(), 0) << "losing the keyboard lets go";
    page.SetTouch(kTouchRight);
    page.SetPad(0, kDpadRight, 0);
    EXPECT_EQ(XSpeed(), 0);
    page.SetFocus(true);
    EXPECT_EQ(XSpeed(), 0) << "held since before the focus came back";

    page.SetHidden(true);
    EXPECT_EQ(page.Advance(0), 0);
    EXPECT_EQ(page.Advance(5000), 0);
    page.SetHidden(false);
    EXPECT_EQ(page.Advance(6000), 1);
    EXPECT_EQ(page.Advance(6000 + 2 * kTickMs), 2);
}

// Replays: a session played on the page is recorded as a script, and a
// script plays on the page to the same end as in the simulator.
class PageReplay : public PageTest {
protected:
    // A short session: running, jumping, a box, a turn.
    std::string PlayASession() {
        double ms = Play(0, 10);
        page.KeyDown(kKeyRight);
        ms = Play(ms, 30);
        page.KeyDown(kKeyUp);
        page.KeyUp(kKeyUp);
        ms = Play(ms, 40);
        page.HowToPlay();
        boxLine = sim::MessageLine(page.Box()->title, page.Box()->text);
        page.CloseBox();
        ms = Play(ms + 1000, 5);
        page.KeyUp(kKeyRight);
        page.KeyDown(kKeyLeft);
        Play(ms, 7);
        return page.Recording();
    }

    static std::string Dump(const Game& game, float windowTop = 0) {
        std::ostringstream out;
        sim::PrintDump(out, game, windowTop);
        return out.str();
    }

    std::string boxLine;  // what the simulator prints for the session's box

    // Runs the replay at the game's pace, closing its boxes, until it is
    // over or the program ended.
    void Watch(Page& watched) {
        double ms = 0;
        for (int frame = 0; frame < 100'000 && !watched.ReplayOver() && !watched.Ended(); ++frame) {
            if (watched.Box() != nullptr) watched.CloseBox();
            watched.Advance(ms);
            ms += kTickMs;
        }
    }
};

TEST_F(PageReplay, TheRecordingRunsInTheSimulatorToTheSameGame) {
    const std::string script = PlayASession();
    EXPECT_EQ(script.rfind("# Hopwick ", 0), 0u) << script;
    // The box took the keyboard, letting go of Right.
    EXPECT_NE(script.find("\nset Form1.Top 0\ntick 10\nkeydown 39\ntick 30\nkeydown 38\nkeyup 38\ntick 40\n"
                          "call mnuHTP_Click\nkeyup 39\ntick 5\nkeydown 37\ntick 7\ndump\n"),
              std::string::npos)
        << script;

    std::istringstream in(script);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(sim::RunScript(in, out, err), sim::kExitOk) << err.str();
    EXPECT_EQ(out.str(), boxLine + "\n" + Dump(page.game())) << "the simulator prints the box, then the same dump";
}

TEST_F(PageReplay, AReplayPlaysToTheSameGameAndNothingElseSteers) {
    const std::string script = PlayASession();
    Page watched;
    watched.SetFocus(true);
    ASSERT_TRUE(watched.PlayReplay(script));
    EXPECT_TRUE(watched.Replaying());
    watched.KeyDown(kKeyLeft);
    EXPECT_EQ(watched.game().XSpeed, 0) << "the keyboard does not steer a replay";
    Watch(watched);
    EXPECT_TRUE(watched.ReplayOver());
    EXPECT_EQ(watched.tickCount(), page.tickCount());
    EXPECT_EQ(Dump(watched.game()), Dump(page.game()));
    EXPECT_EQ(watched.Advance(1e9), 0) << "the last frame stays";

    watched.NewGame();
    EXPECT_FALSE(watched.Replaying());
    watched.KeyDown(kKeyLeft);
    EXPECT_EQ(watched.game().XSpeed, -50) << "a new game plays again";
}

TEST_F(PageReplay, AReplayPlaysOutToTheEndOfTheProgram) {
    Page watched;
    ASSERT_TRUE(watched.PlayReplay("call mnuExit_Click\ntick 5\n"));
    Watch(watched);
    EXPECT_TRUE(watched.Ended());
    EXPECT_FALSE(watched.ReplayOver()) << "the end panel, not the replay's";
    EXPECT_EQ(watched.Recording().find("dump"), std::string::npos) << "a program that ended has no dump";
}

TEST_F(PageReplay, ExitOrEscapeStopsAReplayWhereItIs) {
    Page watched;
    ASSERT_TRUE(watched.PlayReplay("keydown 39\ntick 1000\n"));
    EXPECT_GT(watched.Advance(0), 0);
    watched.HowToPlay();
    EXPECT_EQ(watched.Box(), nullptr) << "the Help menu is off";
    watched.Exit();
    EXPECT_TRUE(watched.ReplayOver());
    EXPECT_FALSE(watched.Ended());
    EXPECT_EQ(watched.Advance(10'000), 0);
}

TEST_F(PageReplay, StoppingAReplayClosesTheBoxesItOpened) {
    std::string script;
    for (int i = 0; i < 100; ++i) script += "call mnuAbout_Click\ntick 64\n";
    Page watched;
    ASSERT_TRUE(watched.PlayReplay(script));
    watched.Advance(0);
    ASSERT_NE(watched.Box(), nullptr);
    watched.EndReplay();
    EXPECT_EQ(watched.Box(), nullptr);
    EXPECT_TRUE(watched.ReplayOver());
    EXPECT_EQ(watched.Advance(10'000), 0);
    EXPECT_EQ(watched.Box(), nullptr) << "no box after the stop";
}

TEST_F(PageReplay, AReplayTooLargeToBeASessionIsRefusedWithABox) {
    Play(0, 3);
    EXPECT_TRUE(page.AcceptsReplayOf(Page::kMostReplayBytes));
    EXPECT_EQ(page.Box(), nullptr);
    const std::string large = "# " + std::string(static_cast<std::size_t>(Page::kMostReplayBytes), 'x') + "\ntick 1\n";
    EXPECT_FALSE(page.PlayReplay(large));
    EXPECT_FALSE(page.Replaying());
    ASSERT_NE(page.Box(), nullptr);
    EXPECT_EQ(page.Box()->title, "Replay");
    EXPECT_EQ(page.Box()->text,
              "This file is 4.0 MB: the page plays replays of up to 4 MB (an hour's play records well under 1 MB).");
    page.CloseBox();
    EXPECT_EQ(page.tickCount(), 3u) << "the game as it was";
}

TEST_F(PageReplay, AScriptThatCannotBeReadLeavesTheGameAsItWas) {
    Play(0, 3);
    page.KeyDown(kKeyRight);
    EXPECT_FALSE(page.PlayReplay("tick 2\nkeydown 39\njump\n"));
    EXPECT_FALSE(page.Replaying());
    ASSERT_NE(page.Box(), nullptr);
    EXPECT_EQ(page.Box()->title, "Replay");
    std::istringstream in("tick 2\nkeydown 39\njump\n");
    std::ostringstream out;
    std::ostringstream err;
    sim::RunScript(in, out, err);
    EXPECT_EQ(page.Box()->text + "\n", err.str()) << "the simulator's own error";
    EXPECT_EQ(XSpeed(), 0) << "the box took the keyboard";
    page.CloseBox();
    EXPECT_EQ(page.tickCount(), 3u);
    EXPECT_EQ(page.Advance(1000), 1) << "the game goes on";
}

}  // namespace
}  // namespace hopwick
