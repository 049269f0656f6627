// The window on a real window system: X11 (Xvfb with a window manager) or
// Wayland (Weston). Maximised, fullscreen and resized windows keep the game
// running and fit the view; frames come on the display's clock; a minimised
// window (where the platform says so) runs no tick. Run by with-display.sh,
// which starts the display server.
#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "../MinimisedCheck.h"
#include "../WindowTestSupport.h"
#include "ui/GameWindow.h"
#include "ui/Surface.h"

namespace hopwick {
namespace {

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// Shows the window, waits for it to be active and for a few ticks.
void StartPlaying(GameWindow& form) {
    form.PlaceOnScreen();
    ShowActive(form);
    ASSERT_TRUE(WaitFor([&] { return form.tickCount() > 5; }));
}

// The game ticks on for a while in the window's present state.
void ExpectStillPlaying(GameWindow& form) {
    const auto ticks = form.tickCount();
    EXPECT_TRUE(WaitFor([&] { return form.tickCount() > ticks + 10; }, 3000));
    EXPECT_FALSE(form.game().Ended());
    EXPECT_TRUE(form.isVisible());
}

// The view fills the client area one way and is centred the other.
void ExpectViewFitted(GameWindow& form) {
    const auto* surface = static_cast<const Surface*>(form.surface());
    const ViewPlacement view = surface->Placement();
    const qreal ratio = surface->devicePixelRatioF();
    const int width = static_cast<int>(std::lround(surface->width() * ratio));
    const int height = static_cast<int>(std::lround(surface->height() * ratio));
    EXPECT_TRUE(view.width == width || view.height == height)
        << view.width << "x" << view.height << " in " << width << "x" << height;
    EXPECT_LE(std::abs(2 * view.x + view.width - width), 1);
    EXPECT_LE(std::abs(2 * view.y + view.height - height), 1);
}

// The whole surface shows at its own size; the frame's sides come off only
// a width the game narrowed (level 1-4).
TEST(WindowOnPlatform, OpensAtTheSurfacesSizeAndNarrowsForLevelFourWithItsFrameOff) {
    GameWindow form;
    StartPlaying(form);
    ASSERT_TRUE(WaitFor([&] { return form.surface()->width() == 1272; }, 3000)) << form.surface()->width();
    EXPECT_EQ(form.surface()->height(), 368);
    EXPECT_EQ(form.visibleWidth(), 1272);
    const int sides = form.frameGeometry().width() - form.geometry().width();
    form.game().LoadLevel4();
    QTest::keyClick(&form, Qt::Key_Space);  // any event shows the new state
    ASSERT_TRUE(WaitFor([&] { return form.surface()->width() == 11610 / 15 - sides; }, 3000))
        << form.surface()->width() << " with frame sides " << sides;
    EXPECT_EQ(form.visibleWidth(), 11610 / 15 - sides);
}

// Level 1-4 reached in fullscreen: leaving it gives the window the width
// the level asks for, not the wide one it had before.
TEST(WindowOnPlatform, LeavingFullscreenInLevelFourNarrowsTheWindow) {
    GameWindow form;
    StartPlaying(form);
    const int sides = form.frameGeometry().width() - form.geometry().width();
    QTest::keyClick(&form, Qt::Key_F11);
    const QSize screen = form.screen()->geometry().size();
    ASSERT_TRUE(WaitFor([&] { return form.isFullScreen() && form.size() == screen; }, 3000));
    form.game().LoadLevel4();
    QTest::keyClick(&form, Qt::Key_Space);
    ASSERT_TRUE(WaitFor([&] { return form.visibleWidth() == 11610 / 15; }, 3000)) << form.visibleWidth();
    QTest::keyClick(&form, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return !form.isFullScreen(); }, 3000));
    // The level's width at whatever scale the window came back at: no bars
    // beside the view.
    const auto fitsTheLevel = [&] {
        const QWidget* surface = form.surface();
        const double levelWidth = (11610 / 15 - sides) * surface->height() / 368.0;
        return surface->width() < 1272 && std::abs(surface->width() - levelWidth) <= 2;
    };
    EXPECT_TRUE(WaitFor(fitsTheLevel, 3000)) << form.surface()->width() << "x" << form.surface()->height()
                                              << " with frame sides " << sides;
    ExpectStillPlaying(form);
}

TEST(WindowOnPlatform, MaximisedItFillsTheScreenAndPlaysOn) {
    GameWindow form;
    StartPlaying(form);
    form.showMaximized();
    ASSERT_TRUE(WaitFor([&] { return form.isMaximized(); }, 3000));
    ASSERT_TRUE(WaitFor([&] { return form.surface()->width() > 1272; }, 3000)) << form.surface()->width();
    ExpectStillPlaying(form);
    ExpectViewFitted(form);
    form.showNormal();
    ASSERT_TRUE(WaitFor([&] { return !form.isMaximized(); }, 3000));
    ExpectStillPlaying(form);
}

TEST(WindowOnPlatform, FullscreenCoversTheScreenWithTheMenuBarAndPlaysOn) {
    GameWindow form;
    StartPlaying(form);
    QTest::keyClick(&form, Qt::Key_F11);
    ASSERT_TRUE(WaitFor([&] { return form.isFullScreen(); }, 3000));
    const QSize screen = form.screen()->geometry().size();
    ASSERT_TRUE(WaitFor([&] { return form.size() == screen; }, 3000))
        << form.width() << "x" << form.height() << " on " << screen.width() << "x" << screen.height();
    EXPECT_TRUE(form.menuBar()->isVisible());
    EXPECT_EQ(form.visibleWidth(), 1272);
    ExpectStillPlaying(form);
    ExpectViewFitted(form);
    QTest::keyClick(&form, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return !form.isFullScreen() && form.size() != screen; }, 3000));
    ExpectStillPlaying(form);
}

TEST(WindowOnPlatform, ResizedToAnySizeItPlaysOn) {
    GameWindow form;
    StartPlaying(form);
    for (const QSize size : {QSize(700, 500), QSize(1500, 400), QSize(400, 160)}) {
        form.resize(size);
        ASSERT_TRUE(WaitFor([&] { return form.size() == size; }, 3000))
            << form.width() << "x" << form.height() << " for " << size.width() << "x" << size.height();
        ExpectStillPlaying(form);
        ExpectViewFitted(form);
    }
}

TEST(WindowOnPlatform, FramesComeOnTheDisplaysClock) {
    GameWindow form;
    StartPlaying(form);
    EXPECT_EQ(form.frameClock().source(),
              OnWayland() ? FrameClock::Source::DisplayCallbacks : FrameClock::Source::RefreshTimer);
    int frames = 0;
    PaintCounter counter(*form.surface(), frames);
    QTest::qWait(1000);
    // About 60 a second; a loaded machine drops some.
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 70);
}

TEST(WindowOnPlatform, MinimisedNoTickRuns) {
    if (OnWayland()) GTEST_SKIP() << "Wayland does not tell a window that it is minimised";
    GameWindow form;
    StartPlaying(form);
    ExpectNoTickWhileMinimised(form);
}

}  // namespace
}  // namespace hopwick
