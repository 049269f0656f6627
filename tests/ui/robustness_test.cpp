// The window under abuse: boxes that stay open while the timer, keys and
// menu commands keep coming, bursts of thousands of key events between two
// ticks, and a window far above or below the primary screen.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "ui/GameWindow.h"

namespace hopwick {
namespace {

using State = std::map<std::string, std::string>;

// Everything the game holds, by target name, for comparing two moments.
State Snapshot(const Game& game) {
    State state;
    const auto put = [&](const std::string& name, const auto& value) {
        std::ostringstream text;
        text.precision(9);
        text << value;
        state[name] = text.str();
    };
    for (const SceneObject* o : game.scene.DrawOrder()) {
        std::string name(o->Name);
        if (o->Index >= 0) name += "(" + std::to_string(o->Index) + ")";
        put(name + ".Left", o->Left);
        put(name + ".Top", o->Top);
        put(name + ".Width", o->Width);
        put(name + ".Height", o->Height);
        put(name + ".Visible", o->Visible);
        put(name + ".FillColor", o->FillColor);
        put(name + ".Caption", o->Caption);
        put(name + ".BackColor", o->BackColor);
        put(name + ".Picture", static_cast<int>(o->Picture));
    }
    put("Form1.Caption", game.Form1.Caption);
    put("Form1.BackColor", game.Form1.BackColor);
    put("Form1.Width", game.Form1.Width);
    put("Form1.ScaleHeight", game.Form1.ScaleHeight);
    put("XSpeed", game.XSpeed);
    put("YSpeed", game.YSpeed);
    put("FireYSpeed", game.FireYSpeed);
    put("AttackSpeed", game.AttackSpeed);
    put("FireXSpeed", game.FireXSpeed);
    put("BossJumpHits", game.BossJumpHits);
    put("BossFireHits", game.BossFireHits);
    put("Ended", game.Ended());
    return state;
}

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
    seen.stateBefore = Snapshot(form.game());
    seen.endedInside = false;
    for (int round = 0; round < 10; ++round) {
        QTest::qWait(15);  // about one tick's time, with the event loop running
        for (int key : {Qt::Key_Right, Qt::Key_Up, Qt::Key_Space, Qt::Key_Left}) {
            SendKey(form, QEvent::KeyPress, key, Qt::NoModifier, false);
            SendKey(form, QEvent::KeyRelease, key, Qt::NoModifier, false);
        }
        for (const char* item : {"mnuHTP", "mnuAbout", "mnuExit"}) form.findChild<QAction*>(item)->trigger();
        seen.mostBoxes = std::max(seen.mostBoxes, VisibleBoxes());
        seen.endedInside = seen.endedInside || form.game().Ended();
    }
    seen.ticksAfter = form.tickCount();
    seen.stateAfter = Snapshot(form.game());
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
    ASSERT_TRUE(opened);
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
};

class RobustEndingBoxes : public ::testing::TestWithParam<EndingCase> {};

TEST_P(RobustEndingBoxes, TheBoxOfATickHoldsOffEverythingThenTheProgramEnds) {
    GameWindow form(GameWindow::Ticking::On);
    ShowActive(form);
    ASSERT_TRUE(WaitFor([&] { return form.tickCount() > 0; }));
    bool opened = false;
    Intruders seen;
    AnswerNextBox([&](QMessageBox&) {
        opened = true;
        Intrude(form, seen);
    });
    GetParam().setUp(form.game());  // between ticks: the next tick opens the box
    ASSERT_TRUE(WaitFor([&] { return form.game().Ended(); }));
    ASSERT_TRUE(opened);
    ExpectNothingRan(seen);
    const auto ticks = form.tickCount();
    QTest::qWait(60);
    EXPECT_EQ(form.tickCount(), ticks);
    EXPECT_FALSE(form.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, RobustEndingBoxes,
    ::testing::Values(EndingCase{"GameOver",
                                 [](Game& game) {
                                     game.scene.lblMessage.Caption = "Lives: 1";
                                     game.scene.Tovik.Left = 4000;  // into the lava below the view
                                     game.scene.Tovik.Top = 5600;
                                 }},
                      EndingCase{"Win",
                                 [](Game& game) {
                                     game.Form1.Caption = "Level 1-4";
                                     game.scene.Boss.Visible = false;
                                 }}),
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
    game.scene.Tovik.Width = 615;
    game.scene.Tovik.Height = 855;
    game.scene.Fireball.FillColor = 33023;

    // The same events straight into the core, as the window should pass them.
    class Quiet final : public Platform {
        void ShowMessage(std::string_view, std::string_view) override {}
        void EndProgram() override {}
        float WindowTop() const override { return 0; }
    } quiet;
    Game expected(quiet);
    expected.scene = game.scene;
    expected.Form1 = game.Form1;
    expected.XSpeed = game.XSpeed, expected.YSpeed = game.YSpeed, expected.FireYSpeed = game.FireYSpeed;
    expected.AttackSpeed = game.AttackSpeed, expected.FireXSpeed = game.FireXSpeed;
    expected.BossJumpHits = game.BossJumpHits, expected.BossFireHits = game.BossFireHits;

    const State before = Snapshot(game);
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
                expected.Form_KeyDown(code);
            } else if (!autoRepeat && held.erase(code) > 0) {
                expected.Form_KeyUp(code);
            }
        }
        ASSERT_EQ(KeyState(game), KeyState(expected)) << "event " << i;
    }
    ASSERT_EQ(form.tickCount(), ticks) << "a tick ran inside the burst";

    const State after = Snapshot(game);
    EXPECT_EQ(after, Snapshot(expected));
    const std::set<std::string> keyTargets = {"XSpeed",       "YSpeed",      "FireXSpeed",       "FireYSpeed",
                                              "Tovik.Picture", "Fireball.Left", "Fireball.Top", "Fireball.Visible"};
    for (const std::string& name : Changed(before, after)) EXPECT_TRUE(keyTargets.contains(name)) << name;
    EXPECT_EQ(form.windowTitle(), "Level 1-1");

    // And the game ticks on.
    EXPECT_TRUE(WaitFor([&] { return form.tickCount() > ticks + 3; }));
    EXPECT_FALSE(game.Ended());
}

// A platform that stands where it is told, for the core run beside the window.
class StandsAt final : public Platform {
public:
    void ShowMessage(std::string_view, std::string_view) override {}
    void EndProgram() override {}
    float WindowTop() const override { return top; }
    float top = 0;
};

void CopyState(const Game& from, Game& to) {
    to.scene = from.scene;
    to.Form1 = from.Form1;
    to.XSpeed = from.XSpeed, to.YSpeed = from.YSpeed, to.FireYSpeed = from.FireYSpeed;
    to.AttackSpeed = from.AttackSpeed, to.FireXSpeed = from.FireXSpeed;
    to.BossJumpHits = from.BossJumpHits, to.BossFireHits = from.BossFireHits;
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
    ShowActive(form);
    MoveTo(form, y);
    const float top = static_cast<float>(y) * 15;
    ASSERT_EQ(form.WindowTop(), top);

    Game& game = form.game();
    game.LoadLevel2();
    StandsAt there;
    there.top = top;
    Game expected(there);
    CopyState(game, expected);
    // Long enough for two wraps wherever the first one comes.
    const int ticks = 185 * 2 + static_cast<int>((top > -405 ? 0 : -top) / 30) + 2;
    for (int i = 1; i <= ticks; ++i) {
        game.Timer1_Timer();
        expected.Timer1_Timer();
        ASSERT_EQ(game.scene.MovingBlock[1].Top, LiftTopAfter(i, top)) << "tick " << i;
        ASSERT_EQ(game.scene.MovingBlock[3].Top, game.scene.MovingBlock[1].Top) << "tick " << i;
    }
    EXPECT_EQ(Snapshot(game), Snapshot(expected));
    EXPECT_EQ(game.Form1.Caption, "Level 1-2");
}

// Far beyond any screen the top in twips no longer fits an int; it must
// still come out right, not overflow.
TEST(RobustWindowTop, AWindowFarOffScreenGivesItsTopWithoutOverflow) {
    GameWindow form(GameWindow::Ticking::Off);
    ShowActive(form);
    for (const int y : {200'000'000, -200'000'000}) {
        MoveTo(form, y);
        EXPECT_EQ(form.WindowTop(), static_cast<float>(y * 15.0)) << y;
    }
}

TEST(RobustWindowTop, TheTimerReadsTheTopWhereverTheWindowWasMoved) {
    GameWindow form(GameWindow::Ticking::On);
    ShowActive(form);
    StandsAt there;
    Game expected(there);
    // Ticks of the window's own timer, with the window moved between them:
    // up onto a screen above, then far down. Each tick reads the top anew.
    for (const int y : {-600, 1500}) {
        MoveTo(form, y);
        there.top = static_cast<float>(y) * 15;
        ASSERT_EQ(form.WindowTop(), there.top);
        form.game().LoadLevel2();
        CopyState(form.game(), expected);
        const std::uint64_t start = form.tickCount();
        ASSERT_TRUE(WaitFor([&] { return form.tickCount() >= start + 40; }));
        for (std::uint64_t i = start; i < form.tickCount(); ++i) expected.Timer1_Timer();
        EXPECT_EQ(Snapshot(form.game()), Snapshot(expected)) << "window top " << y;
    }
}

}  // namespace
}  // namespace hopwick
