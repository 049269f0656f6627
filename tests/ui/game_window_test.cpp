/*
 * Drives a real GameWindow with Qt test events and checks its menus, keys, message boxes, ticking,
 * painting, pausing, new game and settings. Boxes are answered by polling timers, which are armed
 * before the action that opens the box, because that action may run a nested event loop. PressKey
 * and its siblings send keys through the window handle, so they reach whatever holds the keyboard,
 * while QTest::keyClick on the form sends straight to the widget. Most windows are built with
 * Ticking::Off, so the game moves only on explicit events, Tick or Advance calls.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "support/Games.h"
#include "ui/GameWindow.h"
#include "ui/SettingsDialog.h"

namespace hopwick {
namespace {

// What a message box showed.
struct SeenBox {
    // Set last, by the answering callback, so waiting on it means every other field is filled.
    bool seen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Information;
    // This is the number of buttons the box shows.
    QList<QAbstractButton*>::size_type buttonCount = 0;
    QString buttonText;
    bool okIsDefault = false;
    int width = 0;      // the box's
    int textRows = 0;   // rows of text it shows
    // If no ink is found, this is the label's whole width.
    int spareRight = 0; // pixels of its text's room right of the longest row
};

// Reads the rows of text a label shows off its pixels: a line broken over two
// rows shows as one row more.
void CountTextRows(QLabel& label, SeenBox& seen) {
    // The label is grabbed as rendered, so the count reflects line wrapping, not the number of
    // newlines in the string.
    const QImage image = label.grab().toImage();
    const QColor background = label.palette().color(label.backgroundRole());
    // A pixel counts as ink when its lightness is more than 80 below the background's.
    const auto ink = [&](int x, int y) { return QColor(image.pixel(x, y)).lightness() < background.lightness() - 80; };
    int right = -1;
    bool inRow = false;
    for (int y = 0; y < image.height(); ++y) {
        bool rowInk = false;
        for (int x = 0; x < image.width(); ++x) {
            if (!ink(x, y)) continue;
            rowInk = true;
            right = std::max(right, x);
        }
        // A row starts only on an inked pixel line that follows a blank one, so each run of inked
        // lines counts once, however tall the letters are.
        if (rowInk && !inRow) ++seen.textRows;
        inRow = rowInk;
    }
    // Example: for a 300-pixel label whose rightmost ink is at x = 289, spareRight is 10.
    seen.spareRight = image.width() - 1 - right;
}

// Notes what the next message box shows, runs `whileOpen` inside it and
// then presses its OK button.
void AnswerNextBox(SeenBox& seen, std::function<void()> whileOpen = {}) {
    // seen is captured by reference and written later, from a timer, so the caller must keep it
    // alive until WaitUntilAnswered returns.
    hopwick::AnswerNextBox([&seen, whileOpen](QMessageBox& box) {
        seen.seen = true;
        seen.title = box.windowTitle();
        seen.text = box.text();
        seen.icon = box.icon();
        seen.buttonCount = box.buttons().size();
        if (QAbstractButton* ok = box.button(QMessageBox::Ok)) {
            seen.buttonText = ok->text();
            // defaultButton is compared with the OK button by pointer.
            seen.okIsDefault = static_cast<QAbstractButton*>(box.defaultButton()) == ok;
        }
        seen.width = box.width();
        // When no child has this object name, textRows and spareRight keep their zeros.
        if (auto* label = box.findChild<QLabel*>("qt_msgbox_label")) CountTextRows(*label, seen);
        if (whileOpen) whileOpen();
    });
}

QStringList Texts(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* action : actions) texts << action->text();
    return texts;
}

// File and Help are exactly the game's own; Game, after them, is this
// game's addition and may have shortcuts and check marks.
TEST(GameWindowTest, HasTheMenuTreeWithAccessKeysAndNoShortcuts) {
    GameWindow form(GameWindow::Ticking::Off);
    const QList<QAction*> menus = form.menuBar()->actions();
    // The order matters: Game comes after File and Help.
    ASSERT_EQ(Texts(menus), (QStringList{"&File", "&Help", "&Game"}));
    ASSERT_NE(menus[0]->menu(), nullptr);
    ASSERT_NE(menus[1]->menu(), nullptr);
    EXPECT_EQ(Texts(menus[0]->menu()->actions()), (QStringList{"Exit"}));
    EXPECT_EQ(Texts(menus[1]->menu()->actions()), (QStringList{"How To Play", "About"}));
    ASSERT_NE(menus[2]->menu(), nullptr);
    EXPECT_EQ(Texts(menus[2]->menu()->actions()), (QStringList{"&New Game", "&Pause", "&Sound", "S&ettings...", "Records..."}));
    // Only File and Help are held to no shortcuts, no check marks and always enabled; Game may
    // have all three.
    for (const QAction* menu : menus.first(2)) {
        for (const QAction* item : menu->menu()->actions()) {
            EXPECT_TRUE(item->shortcut().isEmpty()) << item->text().toStdString();
            EXPECT_FALSE(item->isCheckable());
            EXPECT_TRUE(item->isEnabled());
        }
    }
}

TEST(GameWindowTest, AltAndTheMarkedLetterOpenTheMenus) {
    GameWindow form(GameWindow::Ticking::Off);
    ShowActive(form);
    const QList<QAction*> menus = form.menuBar()->actions();
    // Each access letter is paired with the menu it should pop up.
    const std::pair<Qt::Key, QMenu*> cases[] = {
        {Qt::Key_F, menus[0]->menu()}, {Qt::Key_H, menus[1]->menu()}, {Qt::Key_G, menus[2]->menu()}};
    for (const auto& [key, menu] : cases) {
        QTest::keyClick(&form, key, Qt::AltModifier);
        EXPECT_TRUE(WaitFor([menu = menu] { return QApplication::activePopupWidget() == menu; }, 2000))
            << menu->title().toStdString();
        // The menu is closed and the window made active again, so the next Alt press is not taken
        // by a leftover popup.
        menu->close();
        ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
        ShowActive(form);
    }
}

// Keys as the platform delivers them: to whatever holds the keyboard (an open
// menu, a menu bar in keyboard mode, the window), not to a chosen widget.
void PressKey(GameWindow& form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Sending to the QWindow goes through Qt's platform key path, so an open menu or a menu bar in
    // keyboard mode gets the key first.
    QTest::keyPress(form.windowHandle(), key, modifiers);
}
void ReleaseKey(GameWindow& form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyRelease(form.windowHandle(), key, modifiers);
}
void TapKey(GameWindow& form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    PressKey(form, key, modifiers);
    ReleaseKey(form, key, modifiers);
}

// This is null when no popup is open or the popup is not a QMenu.
QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

TEST(GameWindowTest, ArrowsMoveThroughAnOpenMenu) {
    GameWindow form(GameWindow::Ticking::Off);
    ShowActive(form);
    TapKey(form, Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([] { return OpenMenu() != nullptr; }));
    EXPECT_EQ(OpenMenu()->objectName().toStdString(), "mnuFile");
    TapKey(form, Qt::Key_Right);
    // Right moves from the File menu to the Help menu, with its first item highlighted.
    ASSERT_TRUE(WaitFor([] { return OpenMenu() != nullptr && OpenMenu()->objectName() == "mnuHelp"; }));
    ASSERT_NE(OpenMenu()->activeAction(), nullptr);
    EXPECT_EQ(OpenMenu()->activeAction()->objectName().toStdString(), "mnuHTP");
    TapKey(form, Qt::Key_Down);
    ASSERT_NE(OpenMenu()->activeAction(), nullptr);
    EXPECT_EQ(OpenMenu()->activeAction()->objectName().toStdString(), "mnuAbout");
    // Arrows used inside the menus must not reach the game.
    EXPECT_EQ(form.game().XSpeed, 0);
    EXPECT_EQ(form.game().YSpeed, 0);
    TapKey(form, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([] { return OpenMenu() == nullptr; }));
}

struct MenuLeftCase {
    const char* name;
    std::function<void(GameWindow&)> leave;
};

// The cases are parameterised by the way the menus are left; each case name becomes the test name.
class KeysAfterTheMenus : public ::testing::TestWithParam<MenuLeftCase> {};

// However the menus were left, no menu bar is left holding the keyboard:
// the next arrow or Space goes to the game.
TEST_P(KeysAfterTheMenus, GoToTheGameAtOnce) {
    GameWindow form(GameWindow::Ticking::Off);
    // The offscreen platform may leave the window inactive for a moment
    // after a box; that would pause the game, which is not what is tested.
    Settings settings;
    settings.pauseOnFocusLoss = false;
    form.UseSettings(settings);
    ShowActive(form);
    // Each leave function must end with no menu and no box open, which the next line waits for.
    GetParam().leave(form);
    ASSERT_TRUE(WaitFor([] { return OpenMenu() == nullptr && QApplication::activeModalWidget() == nullptr; }));
    Game& game = form.game();

    PressKey(form, Qt::Key_Right);
    // The speed changes within the key event itself, with no tick needed.
    EXPECT_EQ(game.XSpeed, 50);
    ReleaseKey(form, Qt::Key_Right);
    EXPECT_EQ(game.XSpeed, 0);
    PressKey(form, Qt::Key_Left);
    EXPECT_EQ(game.XSpeed, -50);
    ReleaseKey(form, Qt::Key_Left);
    // Down is no game key; this checks that it neither moves the player nor reopens a menu from
    // the bar.
    TapKey(form, Qt::Key_Down);  // no key of the game, and no menu opens
    EXPECT_EQ(OpenMenu(), nullptr);
    TapKey(form, Qt::Key_Up);
    EXPECT_EQ(game.YSpeed, -50);
    // The fire form is set directly, so Space throws a fireball whose visibility shows that the
    // key arrived.
    game.SetPlayerForm(PlayerForm::Fire);  // so that Space throws
    TapKey(form, Qt::Key_Space);
    EXPECT_TRUE(game.scene.Fireball.Visible);
    EXPECT_EQ(OpenMenu(), nullptr);
}

void OpenFileMenu(GameWindow& form) {
    TapKey(form, Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([] { return OpenMenu() != nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(
    Menus, KeysAfterTheMenus,
    ::testing::Values(MenuLeftCase{"LoneAltTap", [](GameWindow& form) { TapKey(form, Qt::Key_Alt); }},
                      MenuLeftCase{"TwoAltTaps",
                                   [](GameWindow& form) {
                                       TapKey(form, Qt::Key_Alt);
                                       TapKey(form, Qt::Key_Alt);
                                   }},
                      MenuLeftCase{"AltFThenEscape",
                                   [](GameWindow& form) {
                                       OpenFileMenu(form);
                                       TapKey(form, Qt::Key_Escape);
                                   }},
                      MenuLeftCase{"AltFThenAlt",
                                   [](GameWindow& form) {
                                       OpenFileMenu(form);
                                       TapKey(form, Qt::Key_Alt);
                                   }},
                      MenuLeftCase{"ClickElsewhere",
                                   [](GameWindow& form) {
                                       OpenFileMenu(form);
                                       // The point is a window coordinate away from the menu bar,
                                       // so the click dismisses the open menu.
                                       QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, QPoint(600, 200));
                                   }},
                      MenuLeftCase{"ChosenItem",
                                   [](GameWindow& form) {
                                       TapKey(form, Qt::Key_H, Qt::AltModifier);
                                       ASSERT_TRUE(WaitFor([] { return OpenMenu() != nullptr; }));
                                       // Down and Return choose About, as the title check below
                                       // confirms.
                                       TapKey(form, Qt::Key_Down);
                                       SeenBox about;
                                       // The answer is armed before Return, so the poll is already
                                       // running when the box opens.
                                       AnswerNextBox(about);
                                       TapKey(form, Qt::Key_Return);
                                       ASSERT_TRUE(WaitUntilAnswered(about.seen));
                                       EXPECT_EQ(about.title, "About");
                                       // A window manager activates the window again; the offscreen
                                       // platform, after a box opened from a menu, activates none.
                                       ShowActive(form);
                                   }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(GameWindowTest, TitleFollowsTheCaption) {
    GameWindow form(GameWindow::Ticking::Off);
    ShowActive(form);
    EXPECT_EQ(form.windowTitle(), "Level 1-1");
    form.game().Form1.Caption = "Level 1-3";
    // Space is not a fireball key in the starting form; it only makes the window refresh its title
    // from the caption.
    QTest::keyClick(&form, Qt::Key_Space);  // any event shows the new state
    EXPECT_EQ(form.windowTitle(), "Level 1-3");
}

TEST(GameWindowTest, LevelFourNarrowsTheWindow) {
    GameWindow form(GameWindow::Ticking::Off);
    ShowActive(form);
    const int frame = form.frameGeometry().width() - form.geometry().width();
    form.game().LoadLevel4();
    QTest::keyClick(&form, Qt::Key_Space);
    // 11610 twips at 15 twips a pixel is 774 pixels, less the frame's width.
    ASSERT_TRUE(WaitFor([&] { return form.width() == 11610 / 15 - frame; }, 2000)) << form.width();
    EXPECT_EQ(form.windowTitle(), "Level 1-4");
    EXPECT_EQ(form.visibleWidth(), 11610 / 15 - frame);
    // The surface keeps the fixed 368-pixel height.
    EXPECT_EQ(form.surface()->size(), QSize(11610 / 15 - frame, 368));
}

// The game reads 0 wherever the window stands, so that a window opened low
// on the screen still shows the lifts, unless asked to follow the screen
// (--window-top screen), which no change of settings undoes.
TEST(GameWindowTest, WindowTopIsZeroOrTheFramesTopInTwips) {
    GameWindow form(GameWindow::Ticking::Off);
    ShowActive(form);
    form.move(30, 40);
    // The window manager may place the frame late, so the test waits for it.
    ASSERT_TRUE(WaitFor([&] { return form.frameGeometry().top() == 40; }, 2000));
    EXPECT_EQ(form.WindowTop(), 0.0f);
    form.FollowScreenTop();
    // A frame top of 40 pixels is 600 twips at 15 twips a pixel.
    EXPECT_EQ(form.WindowTop(), 600.0f);
    // The sound toggle changes settings; the screen-following choice must survive the change.
    form.findChild<QAction*>(QStringLiteral("mnuSound"))->trigger();
    EXPECT_TRUE(form.soundMuted());
    EXPECT_EQ(form.WindowTop(), 600.0f);
}

struct BoxCase {
    const char* action;
    QString title;
    QString text;
};

class HelpBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(HelpBox, ShowsItsTextWithOnlyAnOkButtonAndChangesNothing) {
    const BoxCase c = GetParam();
    GameWindow form(GameWindow::Ticking::Off);
    ShowActive(form);
    auto* action = form.findChild<QAction*>(c.action);
    ASSERT_NE(action, nullptr);
    // The player's position is kept so that the test can show the box moved nothing.
    const float left = form.game().scene.Tovik.Left;

    SeenBox seen;
    AnswerNextBox(seen);
    action->trigger();
    ASSERT_TRUE(WaitUntilAnswered(seen.seen));
    EXPECT_EQ(seen.title, c.title);
    EXPECT_EQ(seen.text, c.text);
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.buttonCount, 1);
    EXPECT_EQ(seen.buttonText, "OK");
    EXPECT_TRUE(seen.okIsDefault);
    // Every line on a row of its own, and room for the whole title.
    EXPECT_EQ(seen.textRows, c.text.split('\n', Qt::SkipEmptyParts).size());
    EXPECT_GE(seen.width, 220);
    // 220 is the minimum width; only a box wider than that must fit its text tightly.
    if (seen.width > 220) {
        EXPECT_LE(seen.spareRight, 8);  // and no wider than the text needs
    }
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.game().Ended());
    EXPECT_EQ(form.game().scene.Tovik.Left, left);
}

INSTANTIATE_TEST_SUITE_P(
    Help, HelpBox,
    ::testing::Values(BoxCase{"mnuHTP", "How To Play",
                              "Objective of Game:\n"
                              "\n"
                              "To go through World 1 and beat Brax Zorbin in the castle\n"
                              "\n"
                              "How to proceed from level to level:\n"
                              "\n"
                              "You must get fro  you starting position in the level to the very right side of the "
                              "window\n"
                              "\n"
                              "Movement:\n"
                              "\n"
                              "Up Arrow-Key = Jump\n"
                              "Left Arrow-Key = Move Left\n"
                              "Right Arrow-Key = Move Right\n"
                              "\n"
                              "If you have collected a Fireflower:\n"
                              "\n"
                              "Spacebar = Shooting Fireballs"},
                      BoxCase{"mnuAbout", "About", "Hopwick\nBy: Orlan Vesk"}),
    [](const auto& param) { return std::string(param.param.action); });

TEST(GameWindowTest, FileExitEndsTheProgramWithoutABox) {
    // Ticking is on here, so the test can show that ticks stop after Exit.
    GameWindow form(GameWindow::Ticking::On);
    ShowActive(form);
    QSignalSpy ended(&form, &GameWindow::programEnded);
    form.findChild<QAction*>("mnuExit")->trigger();
    // programEnded fires exactly once, synchronously, within trigger.
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.game().Ended());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const auto ticks = form.tickCount();
    QTest::qWait(100);
    EXPECT_EQ(form.tickCount(), ticks);
}

TEST(WindowKeys, ArrowsAndSpaceReachTheGameAsTheirKeyCodes) {
    GameWindow form(GameWindow::Ticking::Off);
    ShowActive(form);
    Game& game = form.game();

    QTest::keyPress(&form, Qt::Key_Right);
    EXPECT_EQ(game.XSpeed, 50);
    // Facing follows the arrow: the picture switches as the key goes down.
    EXPECT_EQ(game.scene.Tovik.Picture, PictureId::TovikRight);
    QTest::keyRelease(&form, Qt::Key_Right);
    EXPECT_EQ(game.XSpeed, 0);

    QTest::keyPress(&form, Qt::Key_Left);
    EXPECT_EQ(game.XSpeed, -50);
    EXPECT_EQ(game.scene.Tovik.Picture, PictureId::TovikLeft);
    QTest::keyRelease(&form, Qt::Key_Left);
    EXPECT_EQ(game.XSpeed, 0);

    QTest::keyClick(&form, Qt::Key_Up);
    EXPECT_EQ(game.YSpeed, -50);

    // The space bar throws a fireball in the fire form.
    game.SetPlayerForm(PlayerForm::Fire);
    // This guards against a fireball already showing, which would make the check after Space pass
    // on its own.
    ASSERT_FALSE(game.scene.Fireball.Visible);
    QTest::keyClick(&form, Qt::Key_Space);
    EXPECT_TRUE(game.scene.Fireball.Visible);
}

TEST(WindowKeys, OtherKeysDoNothing) {
    GameWindow form(GameWindow::Ticking::Off);
    ShowActive(form);
    Game& game = form.game();
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_A, Qt::Key_Return, Qt::Key_Z}) {
        QTest::keyClick(&form, key);
        EXPECT_EQ(game.XSpeed, 0);
        EXPECT_EQ(game.YSpeed, 0);
        EXPECT_EQ(game.scene.Tovik.Picture, PictureId::Tovik);
    }
}

void SendKey(QWidget& target, QEvent::Type type, Qt::Key key, bool autoRepeat) {
    // The event carries no text, and autoRepeat marks it as a repeat.
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    // sendEvent delivers synchronously to the widget, skipping focus routing.
    QApplication::sendEvent(&target, &event);
}

TEST(WindowKeys, AutomaticRepeatsPressAgainAndNeverLetGo) {
    GameWindow form(GameWindow::Ticking::Off);
    ShowActive(form);
    Game& game = form.game();
    SendKey(form, QEvent::KeyPress, Qt::Key_Right, false);
    ASSERT_EQ(game.XSpeed, 50);
    // X11 sends a held key as release/press pairs marked as repeats.
    SendKey(form, QEvent::KeyRelease, Qt::Key_Right, true);
    // A release marked as a repeat is ignored, so the player keeps moving.
    EXPECT_EQ(game.XSpeed, 50);
    game.XSpeed = 0;  // as a wall would
    SendKey(form, QEvent::KeyPress, Qt::Key_Right, true);
    // A repeated press applies the speed again after something zeroed it.
    EXPECT_EQ(game.XSpeed, 50);
    SendKey(form, QEvent::KeyRelease, Qt::Key_Right, false);
    EXPECT_EQ(game.XSpeed, 0);
}

TEST(WindowKeys, AHeldArrowIsLetGoWhenAnotherWindowTakesTheKeyboard) {
    GameWindow form(GameWindow::Ticking::Off);
    ShowActive(form);
    QTest::keyPress(&form, Qt::Key_Right);
    ASSERT_EQ(form.game().XSpeed, 50);
    QWidget other;
    ShowActive(other);
    // Activating another window drops the held arrow.
    EXPECT_EQ(form.game().XSpeed, 0);
}

TEST(WindowKeys, AHeldArrowIsLetGoWhenABoxOpensAndStaysUpAfterIt) {
    GameWindow form(GameWindow::Ticking::Off);
    ShowActive(form);
    QTest::keyPress(&form, Qt::Key_Left);
    ASSERT_EQ(form.game().XSpeed, -50);
    SeenBox seen;
    int speedInBox = 0;
    // The box takes the keyboard: the key is let go as it opens.
    AnswerNextBox(seen, [&] { speedInBox = form.game().XSpeed; });
    form.findChild<QAction*>("mnuAbout")->trigger();
    ASSERT_TRUE(WaitUntilAnswered(seen.seen));
    // The speed read inside the box is already 0, so the arrow was let go as the box opened.
    EXPECT_EQ(speedInBox, 0);
    EXPECT_EQ(form.game().XSpeed, 0);
    // The key really let go later is no news.
    QTest::keyRelease(&form, Qt::Key_Left);
    // A release for a key already let go changes nothing.
    EXPECT_EQ(form.game().XSpeed, 0);
}

TEST(WindowTicks, RunAtSixtyFourASecondWithoutRunningAhead) {
    GameWindow form(GameWindow::Ticking::On);
    ShowActive(form);
    // Timing starts after the first tick, so start-up delay is not counted.
    ASSERT_TRUE(WaitFor([&] { return form.tickCount() > 0; }));
    const auto start = form.tickCount();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(2000);
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const double ticks = static_cast<double>(form.tickCount() - start);
    // Never ahead of the schedule; a stall of the machine lets a few ticks go,
    // never a rate much below 64.
    EXPECT_LE(ticks, seconds * 64 + 4);
    // Over about 2 seconds this allows at most 132 ticks and at least about 115.
    EXPECT_GE(ticks, seconds * 64 * 0.9);
}

TEST(WindowSurface, ShowsExactlyWhatThePainterRenders) {
    GameWindow form(GameWindow::Ticking::Off);
    ShowActive(form);
    Game& game = form.game();
    ScenePainter painter;
    const auto grab = [&] { return form.surface()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // The painter draws a wider image, so it is cropped to what the window shows.
    const auto render = [&] { return painter.Render(game).copy(0, 0, form.visibleWidth(), 368); };
    EXPECT_EQ(grab(), render());

    // A later moment of play: moved, facing left, a used block, a new score.
    for (int i = 0; i < 40; ++i) game.Tick();
    QTest::keyPress(&form, Qt::Key_Left);
    game.scene.questionFaces[1].Visible = false;
    game.scene.scoreLabel.Caption = "1200";
    // The moment differs from the first: ticks ran, the player faces left, and a block and the
    // score changed.
    EXPECT_EQ(grab(), render());
}

// Answers the next question box with `answer`.
void AnswerNextQuestion(QMessageBox::StandardButton answer, bool& asked) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    // asked is captured by reference, so it must outlive the answer.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, &asked] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box without the wanted button is passed over; the poll keeps trying until a box with
        // it appears.
        if (box == nullptr || !box->isVisible() || box->button(answer) == nullptr) return;
        poll->deleteLater();
        asked = true;
        // The click ends the box's nested event loop, so trigger returns right after and asked is
        // already true.
        box->button(answer)->click();
    });
    poll->start();
}

double MeanLightness(QWidget& widget) {
    const QImage image = widget.grab().toImage();
    double sum = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) sum += QColor(image.pixel(x, y)).lightnessF();
    }
    // Every fourth pixel is sampled each way, and the divisor is the sample count by ceiling
    // division: 368 rows give 92, and 775 columns give 194.
    return sum / ((image.height() + 3) / 4) / ((image.width() + 3) / 4);
}

// P pauses and resumes, and so does Escape with nothing else to close; the
// frame stays, dimmed, and only the player's key resumes.
TEST(GameWindowTest, PPausesTheGameUnderADimmedFrameUntilThePlayerResumes) {
    GameWindow form;
    ShowActive(form);
    ASSERT_TRUE(WaitFor([&] { return form.tickCount() > 3; }));
    const double lit = MeanLightness(*form.surface());
    TapKey(form, Qt::Key_P);
    ASSERT_TRUE(form.session().Paused());
    EXPECT_TRUE(form.findChild<QAction*>("mnuPause")->isChecked());
    const auto ticks = form.tickCount();
    QTest::qWait(150);
    EXPECT_EQ(form.tickCount(), ticks);
    // A paused frame must be less than three quarters as light as the running one.
    EXPECT_LT(MeanLightness(*form.surface()), lit * 0.75) << "the frame is dimmed";
    form.session().SetFocus(false);
    form.session().SetFocus(true);
    // Focus coming back does not resume a pause the player chose.
    EXPECT_TRUE(form.session().Paused());
    TapKey(form, Qt::Key_Escape);
    EXPECT_FALSE(form.session().Paused());
    EXPECT_TRUE(WaitFor([&] { return form.tickCount() > ticks + 3; }));
    // The Pause key pauses as P does.
    TapKey(form, Qt::Key_Pause);
    EXPECT_TRUE(form.session().Paused());
}

TEST(GameWindowTest, NewGameAsksWhenAGameIsUnderWay) {
    GameWindow form(GameWindow::Ticking::Off);
    ShowActive(form);
    form.session().Advance(0);
    form.session().KeyDown(kKeyRight);
    // Each step is 15,625,000 further; that times 64 is 1,000,000,000, so the 20 steps are 20
    // ticks at the 64-a-second rate.
    for (int i = 1; i <= 20; ++i) form.session().Advance(i * 15'625'000);
    const float moved = form.game().scene.Tovik.Left;
    QAction* newGame = form.findChild<QAction*>("mnuNewGame");
    EXPECT_EQ(newGame->shortcut(), QKeySequence(QKeySequence::New));

    bool asked = false;
    // The question box runs inside trigger, so the answer is armed first and asked can be read as
    // soon as trigger returns.
    AnswerNextQuestion(QMessageBox::No, asked);
    newGame->trigger();
    EXPECT_TRUE(asked);
    EXPECT_EQ(form.game().scene.Tovik.Left, moved) << "No keeps the game";

    asked = false;
    AnswerNextQuestion(QMessageBox::Yes, asked);
    newGame->trigger();
    EXPECT_TRUE(asked);
    // Yes replaces the game, so play is no longer under way and the player is back at the start.
    EXPECT_FALSE(form.session().UnderWay()) << "a fresh game";
    EXPECT_NE(form.game().scene.Tovik.Left, moved);
    EXPECT_EQ(form.windowTitle(), "Level 1-1");
}

// The keys chosen play; the game still hears its own codes.
TEST(GameWindowTest, AChosenKeyPlaysAndTheOldOneNoLonger) {
    GameWindow form(GameWindow::Ticking::Off);
    ShowActive(form);
    Settings settings;
    std::string refusal;
    // Binding slot 0 of Right to D takes the place of the right arrow.
    ASSERT_TRUE(settings.BindKey(Action::Right, 0, "D", refusal));
    form.UseSettings(settings);
    PressKey(form, Qt::Key_Right);
    // The arrow that used to move right now does nothing.
    EXPECT_EQ(form.game().XSpeed, 0);
    ReleaseKey(form, Qt::Key_Right);
    PressKey(form, Qt::Key_D);
    EXPECT_EQ(form.game().XSpeed, 50);
    ReleaseKey(form, Qt::Key_D);
    EXPECT_EQ(form.game().XSpeed, 0);
}

// The dialog by keyboard alone: Space on a key's button, then the key; a
// key another action has is refused, with why.
TEST(SettingsDialogTest, TakesAKeyByKeyboardAndRefusesOneTaken) {
    Controller controller;
    int changes = 0;
    SettingsDialog dialog(controller, [&] { ++changes; }, nullptr);
    ShowActive(dialog);
    auto* jump = dialog.findChild<KeyButton*>("key_jump_1");
    ASSERT_NE(jump, nullptr);
    jump->setFocus();
    // Space on the key button starts taking a key, and the next key pressed is the one offered.
    QTest::keyClick(jump, Qt::Key_Space);
    QTest::keyClick(jump, Qt::Key_Left);
    // Left belongs to the left action, so it is refused, the reason is shown, and nothing changes.
    EXPECT_EQ(dialog.refusal(), "Left already does left.");
    EXPECT_EQ(changes, 0);
    QTest::keyClick(jump, Qt::Key_Space);
    QTest::keyClick(jump, Qt::Key_W);
    EXPECT_EQ(dialog.refusal(), "");
    EXPECT_EQ(changes, 1);
    // The accepted key is stored, counted once, and shown on the button.
    EXPECT_EQ(controller.settings().ActionFor("W"), Action::Jump);
    EXPECT_EQ(jump->text(), "W");
}

// Every field goes through the controller's checks: a pad button another
// action has is refused in its words, and the field shows what stands.
TEST(SettingsDialogTest, ABuiltFieldIsCheckedByTheControllerAndShowsWhatStands) {
    Controller controller;
    int changes = 0;
    SettingsDialog dialog(controller, [&] { ++changes; }, nullptr);
    auto* padJump = dialog.findChild<QComboBox*>(QStringLiteral("pad-jump"));
    ASSERT_NE(padJump, nullptr);
    EXPECT_EQ(padJump->currentText(), "South (A)");
    // Emitting activated directly acts as choosing entry 2 of the list, without opening it.
    padJump->activated(2);  // West (X), fire's
    EXPECT_EQ(dialog.refusal(), "West already does fire.");
    // After the refusal the field shows the binding that still stands.
    EXPECT_EQ(padJump->currentText(), "South (A)");
    EXPECT_EQ(changes, 0);
    dialog.findChild<QComboBox*>(QStringLiteral("speed"))->activated(1);
    dialog.findChild<QCheckBox*>(QStringLiteral("ghost"))->setChecked(false);
    dialog.findChild<QSlider*>(QStringLiteral("music-volume"))->setValue(30);
    EXPECT_EQ(dialog.refusal(), "");
    // Each of the three accepted edits counts once.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(controller.settings().speed, 75);
    EXPECT_FALSE(controller.settings().ghost);
    EXPECT_EQ(controller.settings().musicVolume, 30);
    // The speed reaches the running session at once, not on the next game.
    EXPECT_EQ(controller.session().speed(), 75) << "applied at once";
}

// Settings that cannot be kept still apply, and the game says so once.
TEST(GameWindowTest, SettingsThatCannotBeKeptApplyAndAreToldOnce) {
    GameWindow form(GameWindow::Ticking::Off);
    int tries = 0;
    // The saver always fails, writing an error and counting each call.
    form.UseSettings(Settings{}, [&tries](const Settings&, std::string& error) {
        ++tries;
        error = "cannot write /ro/hopwick/settings.new: Permission denied";
        return false;
    });
    Settings slower;
    slower.speed = 50;
    form.ChangeSettings(slower);
    // The first failed save opens a Settings box in the session.
    ASSERT_NE(form.session().Box(), nullptr);
    EXPECT_EQ(form.session().Box()->title, "Settings");
    form.session().CloseBox();
    slower.speed = 75;
    form.ChangeSettings(slower);
    // A second failed save applies the change but opens no further box.
    EXPECT_EQ(form.session().Box(), nullptr) << "once";
    EXPECT_EQ(form.session().speed(), 75);
    // Both changes still tried to save.
    EXPECT_EQ(tries, 2);
}

}  // namespace
}  // namespace hopwick
