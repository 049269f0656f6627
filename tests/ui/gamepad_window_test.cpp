// Pads in the running window: a virtual pad plugged in, pressed, released and
// unplugged while the window runs, each step checked against what the game
// received; with the keyboard, across a focus loss and around a box.
#include <QAction>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VirtualPad.h"
#include "WindowTestSupport.h"
#include "ui/GameWindow.h"

namespace hopwick {
namespace {

using test::VirtualPad;

// A run speed no key handler writes.
constexpr std::int16_t kUntouched = 7;

// Puts what the key handlers write where each key event shows: a key-down of
// 39 or 37 sets the run to 50 or -50, a key-up of either sets it to 0, a
// key-down of 38 starts a jump, one of 32 throws the fireball (the player has
// the fire flower). Key-ups of 38 and 32 change nothing in the game.
void Mark(Game& game) {
    game.SetPlayerForm(PlayerForm::Fire);
    game.scene.Fireball.Visible = false;
    game.XSpeed = kUntouched;
    game.YSpeed = 0;
}

// The key events the game received since the last Mark.
std::string Received(const Game& game) {
    std::string seen;
    const auto add = [&seen](const char* event) { seen += seen.empty() ? event : std::string(", ") + event; };
    if (game.XSpeed == 50) add("down 39");
    if (game.XSpeed == -50) add("down 37");
    if (game.XSpeed == 0) add("up 37 or 39");
    if (game.YSpeed == -50) add("down 38");
    if (game.scene.Fireball.Visible) add("down 32");
    return seen;
}

struct Step {
    const char* what;
    std::function<void()> act;
    std::string received;  // empty: nothing the game shows
};

// Each step on its own: marks, acts, then waits for the window to read the
// pad (or, when nothing should show, long enough for it to read many times).
void Play(Game& game, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Mark(game);
        step.act();
        if (step.received.empty()) QTest::qWait(60);
        else WaitFor([&] { return !Received(game).empty(); });
        ASSERT_EQ(Received(game), step.received);
    }
}

class WindowPads : public ::testing::Test {
protected:
    void SetUp() override { ShowActive(form); }

    std::function<void()> Hold(SDL_GameControllerButton button, bool down) {
        return [this, button, down] { pad.Set(button, down); };
    }
    std::function<void()> Stick(Sint16 x) {
        return [this, x] { pad.Set(SDL_CONTROLLER_AXIS_LEFTX, x); };
    }
    std::function<void()> Key(QEvent::Type type) {
        return [this, type] {
            QKeyEvent event(type, Qt::Key_Right, Qt::NoModifier);
            QApplication::sendEvent(&form, &event);
        };
    }

    GameWindow form{GameWindow::Ticking::Off};
    Game& game = form.game();
    VirtualPad pad{VirtualPad::Kind::Controller};  // plugged in while the window runs
};

TEST_F(WindowPads, ButtonsAndStickReachTheGameEventByEvent) {
    Play(game, {
                   {"south button", Hold(SDL_CONTROLLER_BUTTON_A, true), "down 38"},
                   {"south let go", Hold(SDL_CONTROLLER_BUTTON_A, false), ""},
                   {"D-pad right", Hold(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true), "down 39"},
                   {"stick right as well", Stick(30000), "down 39"},
                   {"D-pad let go, the stick holds on", Hold(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false), ""},
                   {"stick back inside the dead zone", Stick(8000), "up 37 or 39"},
                   {"stick left", Stick(-30000), "down 37"},
                   {"stick swung right at once", Stick(30000), "down 39"},
                   {"stick centred", Stick(0), "up 37 or 39"},
                   {"west fires", Hold(SDL_CONTROLLER_BUTTON_X, true), "down 32"},
                   {"east fires while west is held", Hold(SDL_CONTROLLER_BUTTON_B, true), "down 32"},
                   {"west let go", Hold(SDL_CONTROLLER_BUTTON_X, false), ""},
                   {"east let go", Hold(SDL_CONTROLLER_BUTTON_B, false), ""},
                   {"north does nothing", Hold(SDL_CONTROLLER_BUTTON_Y, true), ""},
                   {"D-pad left held", Hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), "down 37"},
                   {"unplugged while held", [this] { pad.Unplug(); }, "up 37 or 39"},
               });
}

TEST_F(WindowPads, KeysAndButtonsLetGoOnlyWhenNothingHoldsTheCode) {
    Play(game, {
                   {"right arrow", Key(QEvent::KeyPress), "down 39"},
                   {"D-pad right as well", Hold(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true), "down 39"},
                   {"arrow let go, the D-pad holds on", Key(QEvent::KeyRelease), ""},
                   {"arrow again", Key(QEvent::KeyPress), "down 39"},
                   {"D-pad let go, the arrow holds on", Hold(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false), ""},
                   {"arrow let go", Key(QEvent::KeyRelease), "up 37 or 39"},
               });
}

TEST_F(WindowPads, OnlyTheActiveWindowPlaysAndHeldButtonsWaitForAFreshPress) {
    // The keyboard's coming and going without a pause in between.
    Settings settings;
    settings.pauseOnFocusLoss = false;
    form.UseSettings(settings);
    QWidget other;
    Play(game, {
                   {"D-pad right", Hold(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true), "down 39"},
                   {"another window takes the focus", [&] { ShowActive(other); }, "up 37 or 39"},
                   {"south pressed while away", Hold(SDL_CONTROLLER_BUTTON_A, true), ""},
                   {"west tapped while away", [this] {
                        pad.Set(SDL_CONTROLLER_BUTTON_X, true);
                        QTest::qWait(30);
                        pad.Set(SDL_CONTROLLER_BUTTON_X, false);
                    }, ""},
                   {"back in the game", [&] { ShowActive(form); }, ""},
                   {"D-pad held across, let go", Hold(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false), ""},
                   {"south held across, let go", Hold(SDL_CONTROLLER_BUTTON_A, false), ""},
                   {"D-pad pressed afresh", Hold(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true), "down 39"},
                   {"south pressed afresh", Hold(SDL_CONTROLLER_BUTTON_A, true), "down 38"},
               });
}

TEST(WindowPadsAndBoxes, PadEventsInsideABoxAreDroppedAndNoTickRuns) {
    GameWindow form(GameWindow::Ticking::On);
    VirtualPad pad(VirtualPad::Kind::Controller);
    ShowActive(form);
    Game& game = form.game();
    // The pad plays before the box.
    pad.Set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    ASSERT_TRUE(WaitFor([&] { return game.XSpeed == -50; }));
    pad.Set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    ASSERT_TRUE(WaitFor([&] { return game.XSpeed == 0 && game.YSpeed == 0 && form.tickCount() > 10; }));

    std::uint64_t ticksBefore = 0, ticksAfter = 0;
    float leftBefore = 0, leftAfter = 0;
    bool opened = false;
    AnswerNextBox([&](QMessageBox&) {
        opened = true;
        ticksBefore = form.tickCount();
        leftBefore = game.scene.Tovik.Left;
        for (SDL_GameControllerButton button : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_X,
                                                SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_LEFT}) {
            pad.Set(button, true);
            QTest::qWait(20);
        }
        pad.Set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
        pad.Set(SDL_CONTROLLER_BUTTON_X, false);
        QTest::qWait(40);
        ticksAfter = form.tickCount();
        leftAfter = game.scene.Tovik.Left;
        EXPECT_EQ(game.XSpeed, 0);
        EXPECT_EQ(game.YSpeed, 0);
        EXPECT_FALSE(game.scene.Fireball.Visible);
    });
    form.findChild<QAction*>("mnuAbout")->trigger();
    ASSERT_TRUE(WaitUntilAnswered(opened));
    EXPECT_EQ(ticksAfter, ticksBefore);
    EXPECT_EQ(leftAfter, leftBefore);
    ShowActive(form);  // as a window manager gives the focus back

    // Still held after the box, but pressed inside it: nothing comes.
    const auto ticks = form.tickCount();
    ASSERT_TRUE(WaitFor([&] { return form.tickCount() > ticks + 6; }));
    EXPECT_EQ(game.XSpeed, 0);
    EXPECT_EQ(game.YSpeed, 0);
    EXPECT_EQ(game.scene.Tovik.Left, leftBefore);
    // Pressed afresh, it plays.
    pad.Set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    QTest::qWait(20);
    pad.Set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_TRUE(WaitFor([&] { return game.XSpeed == -50; }));
}

}  // namespace
}  // namespace hopwick
