// One game as a player plays it, for every front end: the tick schedule,
// boxes that hold the game, what else holds it, Escape, the end and a new
// game, keys and pads merged, recording and replaying.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input/PadState.h"
#include "script/Simulator.h"
#include "session/Session.h"
#include "support/SimulatorRun.h"

namespace hopwick {
namespace {

// Drives Session as a front end would: wall time goes in as nanoseconds through Advance, which
// runs the ticks a TickSchedule says are due, while keys, pads, menu commands, holds and focus
// arrive through their own calls. The TickSchedule tests pin the grid of 64 ticks a second, the
// cap of three made-up ticks after a stall and the grid stretched by a speed. SessionTest gives
// its session the keyboard first. SessionReplay records a session as a script, then runs it in the
// simulator or plays it back in a second Session and compares dumps.
constexpr std::int64_t kTick = 15'625'000;  // 64 ticks a second
constexpr std::int64_t kSecond = 1'000'000'000;

TEST(TickSchedule, RunsEachTickAtItsTimeAndMakesUpAtMostThree) {
    struct Call {
        std::int64_t atUs;
        std::int64_t due;
    };
    // Times are in microseconds, with ticks 15,625 us apart from the first at 1,000,000. 1,062,500
    // is the fourth grid point after it, so three are due. At 2,000,000 the grid is 64 points past
    // the first and 60 past the last run; three run, and the next is due at 2,015,625.
    const std::vector<Call> calls{
        {1'000'000, 1},  // the first tick at once
        {1'015'624, 0},
        {1'015'625, 1},
        {1'020'000, 0},
        {1'062'500, 3},  // ticks 2, 3, 4
        {1'062'500, 0},
        {2'000'000, 3},  // a stall of 60 ticks: 3 of them, the rest dropped
        {2'000'001, 0},
        {2'015'625, 1},  // on the same grid after the stall
        {1'000'000, 0},  // a clock that steps back runs nothing
    };
    TickSchedule schedule;
    // Each Due returns how many ticks to run now, and the schedule keeps its state between calls,
    // so the order of the list matters.
    for (const Call& call : calls) EXPECT_EQ(schedule.Due(call.atUs * 1000), call.due) << call.atUs;
}

TEST(TickSchedule, DoesNotDriftWhateverTheFrameRate) {
    TickSchedule schedule;
    std::int64_t ticks = 0;
    // Ten minutes of frames at an uneven 59.94 a second.
    const std::int64_t frames = 600 * 5994 / 100;
    for (std::int64_t frame = 0; frame < frames; ++frame) ticks += schedule.Due(frame * 100'000'000'000 / 5994);
    const std::int64_t last = (frames - 1) * 100'000'000'000 / 5994;
    // One tick at time 0 plus one for each whole kTick up to the last frame: any drift would make
    // the total differ from last / kTick + 1.
    EXPECT_EQ(ticks, last / kTick + 1);
}

TEST(TickSchedule, StartsAfreshAfterARestartAndSaysWhenTheNextTickIsDue) {
    TickSchedule schedule;
    // The first Due runs a tick at once and anchors the grid at 0, so the next tick is at kTick.
    EXPECT_EQ(schedule.Due(0), 1);
    EXPECT_EQ(schedule.NextDueNs(), kTick);
    // After Restart the grid anchors at the next call's time, 5 s; with ticks at 5 s and 5 s +
    // kTick, the next is at 5 s + 2 kTick.
    schedule.Restart();
    EXPECT_EQ(schedule.Due(5 * kSecond), 1);
    EXPECT_EQ(schedule.Due(5 * kSecond + kTick), 1);
    EXPECT_EQ(schedule.NextDueNs(), 5 * kSecond + 2 * kTick);
}

TEST(TickSchedule, TellsHowFarAMomentIsPastTheLastTick) {
    TickSchedule schedule;
    // SinceLastTick gives the fraction of a tick since the last one ran: 0 on the tick, 0.5 half a
    // tick later, and 1 before any tick or when the frame is late.
    EXPECT_EQ(schedule.SinceLastTick(0), 1) << "before any tick the game is drawn as it is";
    schedule.Due(kSecond);
    schedule.Due(kSecond + kTick);
    EXPECT_EQ(schedule.SinceLastTick(kSecond + kTick), 0);
    EXPECT_NEAR(schedule.SinceLastTick(kSecond + kTick + kTick / 2), 0.5, 1e-6);
    EXPECT_EQ(schedule.SinceLastTick(kSecond + 10 * kTick), 1) << "a late frame shows the last tick's end";
}

TEST(TickSchedule, AFasterScheduleKeepsItsPaceAndNeverRunsATickEarly) {
    for (const double speed : {0.25, 0.5, 4.0, 16.0}) {
        SCOPED_TRACE(speed);
        // At speed 4 a tick lasts kTick / 4 = 3,906,250 ns, so 2 s hold 512 tick lengths and 513
        // ticks counted from time 0; at 0.25 a tick lasts 62,500,000 ns, giving 33.
        TickSchedule schedule(speed, 64);
        const double tickNs = static_cast<double>(kTick) / speed;
        std::int64_t ticks = 0;
        for (std::int64_t now = 0; now <= 2 * kSecond; now += 1'000'000) {
            ticks += schedule.Due(now);
            // Tick k, counted from 0, falls at ceil(k × tickNs), so the latest tick run, number
            // ticks − 1, must not lie after now.
            EXPECT_LE(std::ceil(static_cast<double>(ticks - 1) * tickNs), static_cast<double>(now));
        }
        EXPECT_EQ(ticks, static_cast<std::int64_t>(std::floor(2 * kSecond / tickNs)) + 1);
    }
}

class SessionTest : public ::testing::Test {
protected:
    // Input is ignored without focus (see KeysAndPadsHoldACodeTogether), so each fixture starts
    // with the keyboard.
    SessionTest() { session.SetFocus(true); }

    // Runs the session for `ticks` ticks from `ns`, as frames would.
    std::int64_t Play(std::int64_t ns, int ticks) {
        // Calls Advance at exact grid times ns, ns + kTick and so on, so each call runs one tick;
        // it returns the time at which the next tick is due.
        for (int i = 0; i < ticks; ++i) {
            session.Advance(ns);
            ns += kTick;
        }
        return ns;
    }

    std::int16_t XSpeed() const { return session.game().XSpeed; }

    // The left edge of the player's picture in the frame for `ns`.
    int PlayerDrawnAt(std::int64_t ns) {
        // Takes the first picture op that shows one of the three player pictures; box.x is in
        // whole pixels.
        for (const DrawOp& op : session.Compose(ns).ops) {
            const auto picture = static_cast<PictureId>(op.picture);
            const bool player = picture == PictureId::Tovik || picture == PictureId::TovikLeft ||
                                picture == PictureId::TovikRight;
            if (op.kind == DrawKind::Picture && player) return op.box.x;
        }
        ADD_FAILURE() << "the player is not drawn";
        return 0;
    }

    static std::string Dump(const Game& game, float windowTop = 0) {
        return sim::DumpText(game, windowTop);
    }

    Session session;
};

TEST_F(SessionTest, StartsAsTheProgramStarts) {
    EXPECT_EQ(session.game().Form1.Caption, "Level 1-1");
    EXPECT_EQ(session.Box(), nullptr);
    EXPECT_FALSE(session.Ended());
    // The first Advance runs one tick at once, with no wait.
    EXPECT_EQ(session.Advance(0), 1);
    EXPECT_EQ(session.tickCount(), 1u);
    EXPECT_FALSE(session.Compose(0).ops.empty());
}

TEST_F(SessionTest, AfterAStallAtMostThreeTicksAreMadeUp) {
    Play(0, 10);
    // After ten ticks, a call at 10 s is hundreds of ticks late, but only three are run.
    EXPECT_EQ(session.Advance(10 * kSecond), 3);
    // 10 s / kTick is exactly 640, so the next tick is at 10 s + kTick, still on the grid that
    // began at 0.
    EXPECT_EQ(session.NextWakeNs(), 10 * kSecond / kTick * kTick + kTick) << "on the same grid";
}

TEST_F(SessionTest, FramesBetweenTicksDrawTheRunningPlayerOnHisWay) {
    std::int64_t ns = Play(0, 5);
    session.KeyDown(kKeyRight);
    ns = Play(ns, 3);
    const std::int64_t lastTick = ns - kTick;
    // Left is in twips, after three ticks of running right.
    const float left = session.game().scene.Tovik.Left;
    // 50 twips a tick: 3.33 pixels, a third of them after a third of a tick.
    EXPECT_EQ(PlayerDrawnAt(lastTick), static_cast<int>(std::nearbyint((left - 50) / 15)));
    EXPECT_EQ(PlayerDrawnAt(lastTick + kTick / 2), static_cast<int>(std::nearbyint((left - 25) / 15)));
    EXPECT_EQ(PlayerDrawnAt(lastTick + kTick), static_cast<int>(std::nearbyint(left / 15)));

    session.Command(MenuCommand::HowToPlay);
    // Under a box there is no gliding, so even the tick's own time shows Left.
    EXPECT_EQ(PlayerDrawnAt(lastTick), static_cast<int>(std::nearbyint(left / 15))) << "under a box the game stands";
}

// A screen finer than the surface can show a gliding object between whole
// pixels; objects at rest stay on whole pixels, so that those that meet
// still meet.
TEST_F(SessionTest, AGlidingObjectIsPlacedBetweenWholePixels) {
    std::int64_t ns = Play(0, 5);
    session.KeyDown(kKeyRight);
    ns = Play(ns, 3);
    const std::int64_t lastTick = ns - kTick;
    const float left = session.game().scene.Tovik.Left;
    const Scene& scene = session.game().scene;
    auto drawn = [&](std::int64_t at) {
        // frame.glide holds two floats per op, at 2i and 2i + 1; the first is added to box.x to
        // place the picture between pixels.
        const Frame& frame = session.Compose(at);
        for (std::size_t i = 0; i < frame.ops.size(); ++i) {
            const DrawOp& op = frame.ops[i];
            // Ops with a negative object stand for no scene object; the others index DrawOrder,
            // which finds the player's op by address.
            if (op.kind == DrawKind::Picture && op.object >= 0 &&
                scene.DrawOrder()[static_cast<std::size_t>(op.object)] == &scene.Tovik) {
                return op.box.x + static_cast<double>(frame.glide[2 * i]);
            }
        }
        ADD_FAILURE() << "the player is not drawn";
        return 0.0;
    };
    for (const double part : {0.0, 0.25, 0.5, 0.75}) {
        // At part 0.25 the expected position is (Left − 37.5) / 15 pixels, within a thousandth.
        EXPECT_NEAR(drawn(lastTick + std::llround(part * kTick)), (left - 50 * (1 - part)) / 15, 1e-3) << part;
    }
    // Every fill op in a frame a third of a tick after the last tick must have zero glide on both
    // axes, and there must be at least one such op.
    const Frame& frame = session.Compose(lastTick + kTick / 3);
    int atRest = 0;
    for (std::size_t i = 0; i < frame.ops.size(); ++i) {
        if (frame.ops[i].kind != DrawKind::Fill) continue;
        ++atRest;
        EXPECT_EQ(frame.glide[2 * i], 0.0f);
        EXPECT_EQ(frame.glide[2 * i + 1], 0.0f);
    }
    EXPECT_GT(atRest, 0);
}

TEST_F(SessionTest, ABoxHoldsTheGameAndLetsGoOfHeldKeys) {
    std::int64_t ns = Play(0, 5);
    session.KeyDown(kKeyRight);
    // KeyDown acts on the game at once: XSpeed is 50 before any tick.
    EXPECT_EQ(XSpeed(), 50);

    session.Command(MenuCommand::HowToPlay);
    ASSERT_NE(session.Box(), nullptr);
    EXPECT_EQ(session.Box()->title, "How To Play");
    EXPECT_EQ(XSpeed(), 0) << "the box took the keyboard: the held arrow was let go";
    // While something holds the game there is no tick to wake for.
    EXPECT_EQ(session.NextWakeNs(), std::nullopt);

    const std::uint64_t ticks = session.tickCount();
    // Twenty ticks' worth of Advance under the box must run none.
    Play(ns, 20);
    session.KeyDown(kKeyRight);
    session.Command(MenuCommand::About);  // the menus cannot be reached under a box
    EXPECT_EQ(session.tickCount(), ticks);
    EXPECT_EQ(XSpeed(), 0);
    EXPECT_EQ(session.Box()->title, "How To Play");

    session.CloseBox();
    EXPECT_EQ(session.Box(), nullptr);
    ns += 10 * kSecond;
    // Ten seconds later only one tick runs, where the stall above ran three.
    EXPECT_EQ(session.Advance(ns), 1) << "the time in the box is not made up for";
    session.KeyUp(kKeyRight);
    session.KeyDown(kKeyLeft);
    // Right was let go by the box, so pressing Left alone gives −50.
    EXPECT_EQ(XSpeed(), -50);
}

// A menu, a dialog, a pause and a hidden window each hold the game as a
// box does, and letting go of one leaves the others holding it.
TEST_F(SessionTest, EveryHoldStopsTicksAndInputUntilTheLastIsLetGo) {
    // Each hold in turn on the same session; each round starts at NextWakeNs so that Play stays on
    // the grid.
    for (const Hold hold : {Hold::Menu, Hold::Dialog, Hold::Pause, Hold::Hidden}) {
        SCOPED_TRACE(static_cast<int>(hold));
        std::int64_t ns = Play(session.NextWakeNs().value_or(0), 2);
        session.KeyDown(kKeyRight);
        session.SetHeld(hold, true);
        EXPECT_FALSE(session.Ticking());
        EXPECT_EQ(XSpeed(), 0) << "held keys are let go";
        session.KeyDown(kKeyLeft);
        EXPECT_EQ(XSpeed(), 0);
        const std::uint64_t ticks = session.tickCount();
        EXPECT_EQ(session.Advance(ns + kSecond), 0);
        // Hidden is added before the round's own hold is let go. When the round's hold is Hidden
        // itself, setting it twice and clearing it once frees the game, so a hold is a flag and
        // not a count.
        session.SetHeld(Hold::Hidden, true);
        session.SetHeld(hold, false);
        if (hold != Hold::Hidden) {
            EXPECT_EQ(session.Advance(ns + 2 * kSecond), 0) << "still hidden";
            session.SetHeld(Hold::Hidden, false);
        }
        EXPECT_EQ(session.Advance(ns + 3 * kSecond), 1) << "nothing made up";
        EXPECT_EQ(session.tickCount(), ticks + 1);
        // Both keys are let go so that the next round starts with nothing held.
        session.KeyUp(kKeyLeft);
        session.KeyUp(kKeyRight);
    }
}

TEST_F(SessionTest, GameOverShowsItsBoxThenEnds) {
    Game& game = session.game();
    // With one life left, the player's right edge is placed 10 units inside the Wumpet with their
    // bottoms level, so one tick of running right makes them meet.
    game.scene.livesLabel.Caption = "Lives: 1";
    // The small player walks into the Wumpet.
    game.scene.Tovik.Left = game.scene.Wumpet.Left - game.scene.Tovik.Width + 10;
    game.scene.Tovik.Top = game.scene.Wumpet.Top + game.scene.Wumpet.Height - game.scene.Tovik.Height;
    session.KeyDown(kKeyRight);
    session.Advance(0);

    ASSERT_NE(session.Box(), nullptr);
    EXPECT_EQ(session.Box()->title, "Game Over");
    EXPECT_EQ(session.Box()->text, "You Lose");
    EXPECT_FALSE(session.Ended()) << "the end waits for the box";
    session.CloseBox();
    EXPECT_TRUE(session.Ended());
    // After the end, Advance runs nothing.
    EXPECT_EQ(session.Advance(kSecond), 0);

    session.NewGame();
    EXPECT_FALSE(session.Ended());
    // NewGame restores three lives, and Advance runs ticks again.
    EXPECT_EQ(session.game().scene.livesLabel.Caption, "Lives: 3");
    EXPECT_EQ(session.Advance(2 * kSecond), 1);
    EXPECT_EQ(XSpeed(), 0) << "a key held through the end plays again only when pressed again";
    session.KeyDown(kKeyRight);
    EXPECT_EQ(XSpeed(), 50);
}

TEST_F(SessionTest, ExitEndsAtOnceWithoutABox) {
    Play(0, 3);
    // Exit ends the session at once; after it keys change nothing and Advance runs no tick.
    session.Command(MenuCommand::Exit);
    EXPECT_EQ(session.Box(), nullptr);
    EXPECT_TRUE(session.Ended());
    session.KeyDown(kKeyRight);
    EXPECT_EQ(XSpeed(), 0);
    EXPECT_EQ(session.Advance(kSecond), 0);
}

TEST_F(SessionTest, KeysAndPadsHoldACodeTogether) {
    PadState right;
    right.Set(PadControl::DpadRight, true);
    session.KeyDown(kKeyRight);
    session.SetPad(0, right);
    // Right goes up on the keyboard while pad 0 still holds it, and a code stays held while any
    // source holds it.
    session.KeyUp(kKeyRight);
    EXPECT_EQ(XSpeed(), 50) << "the pad still holds Right";
    session.SetPad(0, {});
    EXPECT_EQ(XSpeed(), 0);

    session.SetFocus(false);
    // The pad is pressed while the window has no focus, and that press is not played later when
    // focus returns.
    session.SetPad(0, right);
    EXPECT_EQ(XSpeed(), 0) << "nothing plays without the keyboard";
    session.SetFocus(true);
    EXPECT_EQ(XSpeed(), 0) << "held since before the focus came back";
}

// A pause holds the game until the player lets it go: nothing else the
// session hears ends it.
TEST_F(SessionTest, APauseStopsTicksAndInputUntilThePlayerResumes) {
    std::int64_t ns = Play(0, 5);
    session.KeyDown(kKeyRight);
    session.TogglePause();
    EXPECT_TRUE(session.Paused());
    EXPECT_EQ(XSpeed(), 0) << "the held arrow was let go";
    EXPECT_EQ(session.NextWakeNs(), std::nullopt);
    // Events that each must leave the pause in place: a held key and a pad press and release,
    // focus lost and regained, Hidden set and cleared, and the About box opened and closed.
    session.KeyDown(kKeyLeft);
    session.SetPad(0, PadState{PadControl::DpadLeft});
    session.SetPad(0, PadState{});
    session.SetFocus(false);
    session.SetFocus(true);
    session.SetHeld(Hold::Hidden, true);
    session.SetHeld(Hold::Hidden, false);
    session.Command(MenuCommand::About);
    session.CloseBox();
    const std::uint64_t ticks = session.tickCount();
    // Ten seconds later nothing has run.
    EXPECT_EQ(session.Advance(ns + 10 * kSecond), 0);
    EXPECT_EQ(session.tickCount(), ticks);
    EXPECT_EQ(XSpeed(), 0);
    EXPECT_TRUE(session.Paused());

    session.TogglePause();
    ns += 20 * kSecond;
    EXPECT_EQ(session.Advance(ns), 1) << "the time paused is not made up for";
    // Left pressed after the pause acts at once.
    session.KeyDown(kKeyLeft);
    EXPECT_EQ(XSpeed(), -50);
}

TEST_F(SessionTest, LosingTheKeyboardOrBeingHiddenPausesOnlyWhenAsked) {
    struct Case {
        const char* name;
        void (*leave)(Session&);
        void (*come_back)(Session&);
    };
    // Focus and hiding each go and come back, with the option on and off, on a fresh Session each
    // time.
    const Case cases[] = {
        {"focus", [](Session& s) { s.SetFocus(false); }, [](Session& s) { s.SetFocus(true); }},
        {"hidden", [](Session& s) { s.SetHeld(Hold::Hidden, true); },
         [](Session& s) { s.SetHeld(Hold::Hidden, false); }},
    };
    for (const Case& c : cases) {
        for (const bool on : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (on ? " on" : " off"));
            Session played;
            played.SetFocus(true);
            played.SetPauseOnFocusLoss(on);
            played.Advance(0);
            c.leave(played);
            c.come_back(played);
            // The game is left paused after coming back only when the option is on.
            EXPECT_EQ(played.Paused(), on);
            EXPECT_EQ(played.Ticking(), !on);
        }
    }
    // The game's own boxes and menus hold it without pausing it.
    session.SetPauseOnFocusLoss(true);
    session.Advance(0);
    session.Command(MenuCommand::About);
    session.SetFocus(false);
    session.SetFocus(true);
    session.CloseBox();
    session.SetHeld(Hold::Menu, true);
    session.SetFocus(false);
    session.SetHeld(Hold::Menu, false);
    session.SetFocus(true);
    EXPECT_FALSE(session.Paused());
}

TEST_F(SessionTest, APadsStartButtonPausesAndTheChosenButtonsPlay) {
    Play(0, 5);
    // Pad slot 3 works as slot 0 does.
    session.SetPad(3, PadState{PadControl::Start});
    EXPECT_TRUE(session.Paused());
    // A second state with Start still down is no new press.
    session.SetPad(3, PadState{PadControl::Start});
    EXPECT_TRUE(session.Paused()) << "only a press toggles";
    // Start is released and pressed again, which is a new press and resumes.
    session.SetPad(3, PadState{});
    session.SetPad(3, PadState{PadControl::Start});
    EXPECT_FALSE(session.Paused());

    // Each action gets its own list of buttons, and the new lists replace the defaults, so South
    // no longer jumps.
    PadButtons buttons;
    buttons.jump = {PadControl::North};
    buttons.fire = {PadControl::East};
    buttons.pause = {PadControl::West};
    session.SetPadButtons(buttons);
    session.SetPad(3, PadState{PadControl::South});
    EXPECT_EQ(session.game().YSpeed, 0) << "the south button no longer jumps";
    session.SetPad(3, PadState{PadControl::North});
    EXPECT_NE(session.game().YSpeed, 0);
    session.SetPad(3, PadState{PadControl::West});
    EXPECT_TRUE(session.Paused());
}

// The speed is a schedule of the same ticks further apart.
TEST_F(SessionTest, ASlowerGameRunsOnAFixedGridAndIsAssisted) {
    Play(0, 10);
    EXPECT_FALSE(session.Assisted());
    // 75 % stretches each tick to kTick × 4/3, about 20.83 ms, or 48 ticks a second.
    session.SetSpeed(75);
    EXPECT_FALSE(session.Assisted()) << "not until a tick runs slower";
    const std::uint64_t before = session.tickCount();
    std::int64_t ns = kSecond;
    int ran = 0;
    // Steps of 1 ms from 1 s to 3 s cover 2 s, which gives 96 ticks at 48 a second.
    for (; ns < 3 * kSecond; ns += 1'000'000) ran += session.Advance(ns);
    EXPECT_EQ(ran, 96) << "48 a second";
    EXPECT_EQ(session.tickCount(), before + 96);
    // 96 × kTick × 4/3 is exactly 2,000,000,000 ns, so the next wake is 3 s, counted from kSecond,
    // where the first Advance after the change ran.
    EXPECT_EQ(session.NextWakeNs(), kSecond + 96 * kTick * 4 / 3) << "on the grid from where it started";
    EXPECT_TRUE(session.Assisted());

    session.SetSpeed(100);
    EXPECT_TRUE(session.Assisted()) << "the run stays assisted";
    session.SetSpeed(60);
    // 60 is refused, and the speed stays at 100.
    EXPECT_EQ(session.speed(), 100) << "not a speed the game has";
    const std::string script = session.Recording();
    // Speed changes and the assisted mark are written as # lines between the tick counts.
    EXPECT_NE(script.find("\ntick 10\n# speed 75 %\n# assisted\ntick 96\n# speed 100 %\ndump\n"), std::string::npos) << script;

    session.NewGame();
    // NewGame clears the assisted mark.
    EXPECT_FALSE(session.Assisted());
}

// Replays: a session is recorded as a script, and a script plays to the
// same end as in the simulator.
class SessionReplay : public SessionTest {
protected:
    // A short session: running, jumping, a box, a turn.
    std::string PlayASession() {
        // In order: 10 idle ticks, then 30 running right, Up pressed and released between ticks,
        // 40 more, the How To Play box opened and closed, and after a one-second gap 5 ticks, then
        // a turn left and 7 ticks.
        std::int64_t ns = Play(0, 10);
        session.KeyDown(kKeyRight);
        ns = Play(ns, 30);
        session.KeyDown(kKeyUp);
        session.KeyUp(kKeyUp);
        ns = Play(ns, 40);
        session.Command(MenuCommand::HowToPlay);
        // Captures the box's message line while it is open; the simulator prints the same line.
        boxLine = sim::MessageLine(session.Box()->title, session.Box()->text);
        session.CloseBox();
        // The extra second of wall time appears nowhere in the recording, because only ticks are
        // counted.
        ns = Play(ns + kSecond, 5);
        session.KeyUp(kKeyRight);
        session.KeyDown(kKeyLeft);
        Play(ns, 7);
        return session.Recording();
    }

    std::string boxLine;  // what the simulator prints for the session's box

    // Runs the replay on a clock of frames until it is over or the program
    // ended; its boxes close by themselves. Returns the time it took.
    static std::int64_t Watch(Session& watched, std::int64_t frame = kTick) {
        std::int64_t ns = 0;
        // A million frames is only a cap in case the replay never ends.
        for (int i = 0; i < 1'000'000 && !watched.ReplayOver() && !watched.Ended(); ++i) {
            watched.Advance(ns);
            ns += frame;
        }
        return ns;
    }
};

TEST_F(SessionReplay, TheRecordingRunsInTheSimulatorToTheSameGame) {
    const std::string script = PlayASession();
    // The script begins with its "# Hopwick " header line.
    EXPECT_EQ(script.rfind("# Hopwick ", 0), 0u) << script;
    // The box took the keyboard, letting go of Right.
    EXPECT_NE(script.find("\nset Form1.Top 0\ntick 10\nkeydown 39\ntick 30\nkeydown 38\nkeyup 38\ntick 40\n"
                          "call mnuHTP_Click\nkeyup 39\ntick 5\nkeydown 37\ntick 7\ndump\n"),
              std::string::npos)
        << script;

    // RunSimulator runs the recording through the simulator; its output must be the box's line,
    // then the same dump.
    const SimulatorRun run = RunSimulator(script);
    EXPECT_EQ(run.status, sim::kExitOk) << run.err;
    EXPECT_EQ(run.out, boxLine + "\n" + Dump(session.game())) << "the simulator prints the box, then the same dump";
}

// Pauses are not inputs: what they let go of is, and replays as played.
TEST_F(SessionReplay, ARecordingWithPausesRunsToTheSameGame) {
    std::int64_t ns = Play(0, 10);
    session.KeyDown(kKeyRight);
    ns = Play(ns, 20);
    session.TogglePause();
    ns = Play(ns + kSecond, 30);
    session.KeyDown(kKeyLeft);
    session.TogglePause();
    ns = Play(ns, 15);
    session.TogglePause();
    session.TogglePause();
    Play(ns, 15);
    const std::string script = session.Recording();
    // Pausing let go of Right, which is recorded as keyup 39. Left, pressed under the pause, is
    // not recorded, and the two toggles in a row leave no trace.
    EXPECT_NE(script.find("\ntick 10\nkeydown 39\ntick 20\nkeyup 39\ntick 30\n"), std::string::npos) << script;

    const SimulatorRun run = RunSimulator(script);
    EXPECT_EQ(run.status, sim::kExitOk) << run.err;
    EXPECT_EQ(run.out, Dump(session.game()));
}

TEST_F(SessionReplay, AReplayCanBePausedAndResumed) {
    const std::string script = PlayASession();
    Session watched;
    std::string error;
    ASSERT_TRUE(watched.PlayReplay(script, 1, error)) << error;
    // Two ticks, then a pause; Advance at 1 s must run nothing until the pause is toggled off.
    watched.Advance(0);
    watched.Advance(kTick);
    watched.TogglePause();
    EXPECT_EQ(watched.Advance(kSecond), 0);
    watched.TogglePause();
    Watch(watched);
    // Pausing part-way must not change where the replay ends.
    EXPECT_EQ(Dump(watched.game()), Dump(session.game()));
}

// A new game with a file being recorded finishes the file as an exit would.
TEST_F(SessionTest, ANewGameFinishesTheFileRecording) {
    sim::StringSink script;
    sim::StringSink expected;
    // The Recorder writes the script to one sink and the game's dump to the other.
    sim::Recorder file(script, expected, "test", 0);
    session.RecordTo(&file);
    Play(0, 12);
    EXPECT_TRUE(session.UnderWay());
    const std::string dump = Dump(session.game());
    // NewGame finishes the file with a dump, and the new game is not under way until it ticks.
    session.NewGame();
    EXPECT_FALSE(session.UnderWay());
    Play(kSecond, 5);
    session.KeyDown(kKeyRight);
    EXPECT_NE(script.text().find("\ntick 12\ndump\n"), std::string::npos) << script.text();
    EXPECT_TRUE(script.text().ends_with("dump\n")) << "nothing of the new game";
    // The expected sink holds the dump of the game as it was when NewGame was called.
    EXPECT_EQ(expected.text(), dump);
}

TEST_F(SessionReplay, AReplayPlaysToTheSameGameAndNothingElseSteers) {
    const std::string script = PlayASession();
    Session watched;
    watched.SetFocus(true);
    std::string error;
    ASSERT_TRUE(watched.PlayReplay(script, 1, error)) << error;
    EXPECT_TRUE(watched.Replaying());
    watched.KeyDown(kKeyLeft);
    // A watched replay ignores the keyboard, and its menus cannot be used.
    EXPECT_EQ(watched.game().XSpeed, 0) << "the keyboard does not steer a replay";
    EXPECT_FALSE(watched.Available(MenuCommand::HowToPlay));
    Watch(watched);
    EXPECT_TRUE(watched.ReplayOver());
    // The same number of ticks and the same dump as the recorded session.
    EXPECT_EQ(watched.tickCount(), session.tickCount());
    EXPECT_EQ(Dump(watched.game()), Dump(session.game()));
    EXPECT_EQ(watched.Advance(1000 * kSecond), 0) << "the last frame stays";

    // NewGame ends the replay and gives the keyboard back.
    watched.NewGame();
    EXPECT_FALSE(watched.Replaying());
    watched.KeyDown(kKeyLeft);
    EXPECT_EQ(watched.game().XSpeed, -50) << "a new game plays again";
}

// At speed 16 a replay runs 1024 ticks a second and drops none, even on a
// clock of frames that stalls; its boxes close after 1/16 s.
TEST_F(SessionReplay, AFastReplayDropsNoTickAndClosesItsBoxesByItself) {
    Session watched;
    std::string error;
    // 100 + 924 = 1024 ticks, one second of game at 64 × 16.
    ASSERT_TRUE(watched.PlayReplay("tick 100\ncall mnuAbout_Click\ntick 924\n", 16, error)) << error;
    std::int64_t ns = 0;
    bool sawBox = false;
    while (!watched.ReplayOver() && ns < 10 * kSecond) {
        watched.Advance(ns);
        sawBox |= watched.Box() != nullptr;
        // At speed 16, half a second is 512 ticks, far more than three; yet every tick is run.
        ns += (ns / kTick) % 50 == 49 ? kSecond / 2 : kTick;  // now and then a stall
    }
    EXPECT_TRUE(sawBox);
    EXPECT_EQ(watched.tickCount(), 1024u);
    // The About box closed by itself before the end.
    EXPECT_EQ(watched.Box(), nullptr);
}

TEST_F(SessionReplay, AReplayPlaysOutToTheEndOfTheProgram) {
    Session watched;
    std::string error;
    // The script exits before its five ticks.
    ASSERT_TRUE(watched.PlayReplay("call mnuExit_Click\ntick 5\n", 1, error));
    Watch(watched);
    EXPECT_TRUE(watched.Ended());
    EXPECT_FALSE(watched.ReplayOver()) << "the end, not the replay's";
    EXPECT_EQ(watched.Recording().find("dump"), std::string::npos) << "a program that ended has no dump";
}

TEST_F(SessionReplay, AStoppedReplayStaysWhereItIsWithoutItsBox) {
    Session watched;
    std::string error;
    // Right held for 3 ticks, then the About box, then 1000 ticks.
    ASSERT_TRUE(watched.PlayReplay("keydown 39\ntick 3\ncall mnuAbout_Click\ntick 1000\n", 1, error));
    EXPECT_GT(watched.Advance(0), 0);
    // Menu commands during a replay must open no box and end nothing.
    for (const MenuCommand command : {MenuCommand::HowToPlay, MenuCommand::Exit}) {
        watched.Command(command);
        EXPECT_EQ(watched.Box(), nullptr) << "the menus do not reach a replay's game";
        EXPECT_FALSE(watched.game().Ended());
    }
    // Advance(0) ran tick 1; here at most three more run, so tick 3 is passed and the replay opens
    // About.
    watched.Advance(5 * kTick);
    ASSERT_NE(watched.Box(), nullptr);
    watched.EndReplay();
    EXPECT_TRUE(watched.ReplayOver());
    EXPECT_EQ(watched.Box(), nullptr) << "the replay's box went with it";
    EXPECT_FALSE(watched.Ended());
    // A stopped replay runs no more ticks.
    EXPECT_EQ(watched.Advance(10 * kSecond), 0);
}

TEST_F(SessionReplay, AScriptThatCannotBeReadLeavesTheGameAsItWas) {
    Play(0, 3);
    session.KeyDown(kKeyRight);
    std::string error;
    // This script cannot be read, so PlayReplay fails and replay mode is not entered.
    EXPECT_FALSE(session.PlayReplay("tick 2\nkeydown 39\njump\n", 1, error));
    EXPECT_FALSE(session.Replaying());
    // The error has no trailing newline, while the simulator's stderr has one.
    EXPECT_EQ(error + "\n", RunSimulator("tick 2\nkeydown 39\njump\n").err) << "the simulator's own error";
    // Right is still held, and the tick count is the same as before the attempt.
    EXPECT_EQ(XSpeed(), 50);
    EXPECT_EQ(session.tickCount(), 3u);
}

// Features follow every input and hear when the game is held.
TEST_F(SessionTest, FeaturesSeeEveryInputAndEveryHold) {
    // Counts each callback the session makes on a feature, and keeps every HeldChanged value in
    // order.
    struct Watcher final : SessionFeature {
        int before = 0, after = 0, started = 0;
        std::vector<bool> holds;
        void GameStarted(const Game&) override { ++started; }
        void BeforeInput(const sim::Input&, const Game&) override { ++before; }
        void AfterInput(const sim::Input&, const Game&) override { ++after; }
        void HeldChanged(bool held) override { holds.push_back(held); }
    } watcher;
    // The feature is added to a game already under way, which accounts for one of the two
    // GameStarted calls.
    session.AddFeature(watcher);
    Play(0, 3);
    session.KeyDown(kKeyRight);
    session.Command(MenuCommand::About);
    session.CloseBox();
    session.NewGame();
    EXPECT_EQ(watcher.before, 6);  // three ticks, the key, the call, the key let go under the box
    EXPECT_EQ(watcher.after, 6);
    EXPECT_EQ(watcher.started, 2) << "the game under way when it was added, and the new one";
    EXPECT_EQ(watcher.holds, (std::vector<bool>{false, true, false}));
}

}  // namespace
}  // namespace hopwick
