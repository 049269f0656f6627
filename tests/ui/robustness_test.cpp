// The window under abuse: boxes that stay open while the timer, keys and
// menu commands keep coming, bursts of thousands of key events between two
// ticks, and a window far above or below the primary screen.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "support/Games.h"
#include "support/RecordingPlatform.h"
#include "support/StateRecord.h"
#include "ui/GameWindow.h"

namespace hopwick {
namespace {

using test::Record;
using State = test::StateRecord;

// The targets whose values differ between two snapshots.
std::vector<std::string> Changed(const State& before, const State& after) {
    std::vector<std::string> names;
    for (const auto& [name, value] : after) {
        if (before.at(name) != value) names.push_back(name);
    }
    return names;
}

int VisibleBoxes() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(widget) != nullptr && widget->isVisible()) ++count;
    }
    return count;
}

void SendKey(QWidget& target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(&target, &event);
}

// While a box is open, everything that could start a handler is thrown at
// the window: the tick timer gets its chance, keys arrive past the box's
// modality, and the menu commands are triggered. None of it may run.
struct Intruders {
    std::uint64_t ticksBefore = 0, ticksAfter = 0;
    State stateBefore, stateAfter;
    int mostBoxes = 0;
    bool endedInside = true;
};

void Intrude(GameWindow& form, Intruders& seen) {
    seen.ticksBefore = form.tickCount();
    seen.stateBefore = Record(form.game());
    seen.endedInside = false;
    for (int round = 0; round < 10; ++round) {
        QTest::qWait(15);  // about one tick's time, with the event loop running
        for (int key : {Qt::Key_Right, Qt::Key_Up, Qt::Key_Space, Qt::Key_Left}) {
            SendKey(form, QEvent::KeyPress, key, Qt::NoModifier, false);
            SendKey(form, QEvent::KeyRelease, key, Qt::NoModifier, false);
        }
        for (const char* item : {"mnuHTP", "mnuAbout", "mnuExit"}) form.findChild<QAction*>(item)->trigger();
        seen.mostBoxes = std::max(seen.mostBoxes, VisibleBoxes());
        seen.endedInside = seen.endedInside || !form.isVisible();
    }
    seen.ticksAfter = form.tickCount();
    seen.stateAfter = Record(form.game());
}

void ExpectNothingRan(const Intruders& seen) {
    EXPECT_EQ(seen.ticksAfter, seen.ticksBefore) << "a tick ran while a box was open";
    EXPECT_EQ(seen.mostBoxes, 1) << "a second box opened inside the first";
    EXPECT_FALSE(seen.endedInside);
    EXPECT_EQ(seen.stateAfter, seen.stateBefore) << "a handler ran while a box was open";
}

class RobustBoxes : public ::testing::TestWithParam<const char*> {};

TEST_P(RobustBoxes, AHelpBoxHoldsOffTicksKeysAndMenus) {
    GameWindow form(GameWindow::Ticking::On);
    ShowActive(form);
    ASSERT_TRUE(WaitFor([&] { return form.tickCount() > 3; }));
    bool opened = false;
    Intruders seen;
    AnswerNextBox([&](QMessageBox&) {
        opened = true;
        Intrude(form, seen);
    });
    form.findChild<QAction*>(GetParam())->trigger();
    ASSERT_TRUE(WaitUntilAnswered(opened));
    ExpectNothingRan(seen);
    // Afterwards the game goes on as before.
    EXPECT_FALSE(form.game().Ended());
    const auto closed = form.tickCount();
    EXPECT_TRUE(WaitFor([&] { return form.tickCount() > closed + 3; }));
}

INSTANTIATE_TEST_SUITE_P(Help, RobustBoxes, ::testing::Values("mnuHTP", "mnuAbout"));

struct EndingCase {
    const char* name;
    std::function<void(Game&)> setUp;
    QString title;
    QString text;
};

class RobustEndingBoxes : public ::testing::TestWithParam<EndingCase> {};

TEST_P(RobustEndingBoxes, TheBoxOfATickHoldsOffEverythingThenTheProgramEnds) {
    const EndingCase& c = GetParam();
    GameWindow form(GameWindow::Ticking::On);
    ShowActive(form);
    QSignalSpy ended(&form, &GameWindow::programEnded);
    ASSERT_TRUE(WaitFor([&] { return form.tickCount() > 0; }));
    bool opened = false;
    Intruders seen;
    AnswerNextBox([&](QMessageBox& box) {
        opened = true;
        EXPECT_EQ(box.windowTitle(), c.title);
        EXPECT_EQ(box.text(), c.text);
        EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box.buttons().size(), 1);
        Intrude(form, seen);
    });
    c.setUp(form.game());  // between ticks: the next tick opens the box
    ASSERT_TRUE(WaitFor([&] { return ended.count() > 0; }));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(form.game().Ended());
    ExpectNothingRan(seen);
    const auto ticks = form.tickCount();
    QTest::qWait(60);
    EXPECT_EQ(form.tickCount(), ticks);
    EXPECT_FALSE(form.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, RobustEndingBoxes,
    ::testing::Values(EndingCase{"GameOver", test::LoseOnTheNextTick, "Game Over", "You Lose"},
                      EndingCase{"Win", test::WinOnTheNextTick, "YOU WIN!!!!!", "Congradulations!!! :D"}),
    [](const auto& param) { return std::string(param.param.name); });

// What the key handlers write.
auto KeyState(const Game& game) {
    const SceneObject& f = game.scene.Fireball;
    return std::tuple(game.XSpeed, game.YSpeed, game.FireXSpeed, game.FireYSpeed, game.scene.Tovik.Picture, f.Left,
                      f.Top, f.Visible);
}

TEST(RobustKeys, ABurstBetweenTwoTicksChangesOnlyWhatTheKeyHandlersChange) {
    GameWindow form(GameWindow::Ticking::On);
    ShowActive(form);
    ASSERT_TRUE(WaitFor([&] { return form.tickCount() > 3; }));
    Game& game = form.game();
    // In the fire form the space bar moves the fireball too.
    game.SetPlayerForm(PlayerForm::Fire);

    // The same events straight into the core, as the window should pass them.
    test::RecordingPlatform quiet;
    Game expected(quiet);
    test::CopyState(game, expected);

    const State before = Record(game);
    const std::uint64_t ticks = form.tickCount();
    constexpr int kKeys[] = {Qt::Key_Left,  Qt::Key_Right,  Qt::Key_Up,    Qt::Key_Space, Qt::Key_Down,
                             Qt::Key_A,     Qt::Key_Return, Qt::Key_Shift, Qt::Key_F,     Qt::Key_unknown};
    constexpr Qt::KeyboardModifiers kModifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                                    Qt::KeypadModifier};
    std::mt19937 random(2024);
    constexpr int kEvents = 5000;
    std::set<int> held;
    for (int i = 0; i < kEvents; ++i) {
        const int key = kKeys[random() % std::size(kKeys)];
        const bool press = random() % 5 < 3;
        const bool autoRepeat = random() % 4 == 0;
        SendKey(form, press ? QEvent::KeyPress : QEvent::KeyRelease, key, kModifiers[random() % 4], autoRepeat);
        if (const int code = VirtualKey(key); code != 0) {
            // A press, first or repeated, is a key-down; only the real release
            // of a key the game saw go down lets go.
            if (press) {
                held.insert(code);
                expected.KeyDown(code);
            } else if (!autoRepeat && held.erase(code) > 0) {
                expected.KeyUp(code);
            }
        }
        ASSERT_EQ(KeyState(game), KeyState(expected)) << "event " << i;
    }
    ASSERT_EQ(form.tickCount(), ticks) << "a tick ran inside the burst";

    const State after = Record(game);
    EXPECT_EQ(after, Record(expected));
    const std::set<std::string> keyTargets = {"XSpeed",       "YSpeed",      "FireXSpeed",       "FireYSpeed",
                                              "Tovik.Picture", "Fireball.Left", "Fireball.Top", "Fireball.Visible"};
    for (const std::string& name : Changed(before, after)) EXPECT_TRUE(keyTargets.contains(name)) << name;
    EXPECT_EQ(form.windowTitle(), "Level 1-1");

    // And the game ticks on.
    EXPECT_TRUE(WaitFor([&] { return form.tickCount() > ticks + 3; }));
    EXPECT_FALSE(game.Ended());
}

// The lifts' common Top after `ticks` ticks of level 1-2 with the window
// top at T: up 30 a tick, back to T + 5520 once below T and not 0.
float LiftTopAfter(int ticks, float top) {
    float lift = -375;
    for (int i = 0; i < ticks; ++i) {
        lift -= 30;
        if (lift < top && lift != 0) lift = 5520 + top;
    }
    return lift;
}

void MoveTo(GameWindow& form, int y) {
    form.move(10, y);
    ASSERT_TRUE(WaitFor([&] { return form.frameGeometry().top() == y; }, 2000)) << form.frameGeometry().top();
}

class RobustWindowTop : public ::testing::TestWithParam<int> {};

// Window tops in pixels: the primary screen's top, a screen above it, a
// window mostly off the bottom of the screen and one far below it.
INSTANTIATE_TEST_SUITE_P(Tops, RobustWindowTop, ::testing::Values(0, 2, -600, -2000, 900, 30000));

TEST_P(RobustWindowTop, TheLiftsWrapAtTheWindowsRealTopInTwips) {
    const int y = GetParam();
    GameWindow form(GameWindow::Ticking::Off);
    form.FollowScreenTop();
    ShowActive(form);
    MoveTo(form, y);
    const float top = static_cast<float>(y) * 15;
    ASSERT_EQ(form.WindowTop(), top);

    Game& game = form.game();
    game.LoadLevel2();
    test::RecordingPlatform there;
    there.windowTop = top;
    Game expected(there);
    test::CopyState(game, expected);
    // Long enough for two wraps wherever the first one comes.
    const int ticks = 185 * 2 + static_cast<int>((top > -405 ? 0 : -top) / 30) + 2;
    for (int i = 1; i <= ticks; ++i) {
        game.Tick();
        expected.Tick();
        ASSERT_EQ(game.scene.lifts[1].Top, LiftTopAfter(i, top)) << "tick " << i;
        ASSERT_EQ(game.scene.lifts[3].Top, game.scene.lifts[1].Top) << "tick " << i;
    }
    EXPECT_EQ(Record(game), Record(expected));
    EXPECT_EQ(game.Form1.Caption, "Level 1-2");
}

// Far beyond any screen the top in twips no longer fits an int; it must
// still come out right, not overflow.
TEST(RobustWindowTop, AWindowFarOffScreenGivesItsTopWithoutOverflow) {
    GameWindow form(GameWindow::Ticking::Off);
    form.FollowScreenTop();
    ShowActive(form);
    for (const int y : {200'000'000, -200'000'000}) {
        MoveTo(form, y);
        EXPECT_EQ(form.WindowTop(), static_cast<float>(y * 15.0)) << y;
    }
}

TEST(RobustWindowTop, TheTimerReadsTheTopWhereverTheWindowWasMoved) {
    GameWindow form(GameWindow::Ticking::On);
    form.FollowScreenTop();
    ShowActive(form);
    test::RecordingPlatform there;
    Game expected(there);
    // Ticks of the window's own timer, with the window moved between them:
    // up onto a screen above, then far down. Each tick reads the top anew.
    for (const int y : {-600, 1500}) {
        MoveTo(form, y);
        there.windowTop = static_cast<float>(y) * 15;
        ASSERT_EQ(form.WindowTop(), there.windowTop);
        form.game().LoadLevel2();
        test::CopyState(form.game(), expected);
        const std::uint64_t start = form.tickCount();
        ASSERT_TRUE(WaitFor([&] { return form.tickCount() >= start + 40; }));
        for (std::uint64_t i = start; i < form.tickCount(); ++i) expected.Tick();
        EXPECT_EQ(Record(form.game()), Record(expected)) << "window top " << y;
    }
}

}  // namespace
}  // namespace hopwick
