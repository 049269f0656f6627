// The window at any size: the surface scaled to fit with bars, the game's
// narrowed width, maximised and fullscreen windows, F11 and Escape, and the
// pause while minimised. Written for any device pixel ratio: the test
// command runs them again with QT_SCALE_FACTOR 2 and 1.5.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

#include "MinimisedCheck.h"
#include "WindowTestSupport.h"
#include "ui/GameWindow.h"
#include "ui/Surface.h"

namespace hopwick {
namespace {

// Reads back what the surface painted. The pixmap carries the surface's device pixel ratio, so the
// image is in device pixels, like the view placement. Converting to RGB32 lets pixel() compare
// directly with the opaque bar colour.
QImage Grab(GameWindow& form) {
    return form.surface()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

qreal Ratio(const GameWindow& form) { return form.surface()->devicePixelRatioF(); }

// The surface's device pixels outside the view are all bar.
void ExpectBarsAround(GameWindow& form) {
    // The cast assumes that the window's surface is a Surface, which is the type that knows where
    // the view is placed.
    auto* surface = static_cast<Surface*>(form.surface());
    const ViewPlacement view = surface->Placement();
    const QImage image = Grab(form);
    const QRgb bar = 0xFF333333u;
    int barPixels = 0;
    // Sampling every third pixel in each direction keeps large windows quick; a failing ASSERT
    // returns from this helper only, not from the test.
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            const bool inView = x >= view.x && x < view.x + view.width && y >= view.y && y < view.y + view.height;
            if (inView) continue;
            ++barPixels;
            ASSERT_EQ(image.pixel(x, y), bar) << x << "," << y;
        }
    }
    // The view's edges are the scene's, not bar.
    for (const QPoint corner : {QPoint(view.x, view.y + view.height / 3),
                                QPoint(view.x + view.width - 1, view.y + view.height / 3)}) {
        EXPECT_NE(image.pixel(corner), bar) << corner.x() << "," << corner.y();
    }
    EXPECT_GT(barPixels, 0);
}

class WindowView : public ::testing::Test {
protected:
    void SetUp() override {
        ShowActive(form);
        // The frame's share of the width, later taken from the narrowed visible width the test
        // expects.
        frame = form.frameGeometry().width() - form.geometry().width();
    }

    // Resizes the client area below the menu bar and waits for it.
    void ResizeSurface(int width, int height) {
        // The menu bar's height is added so that the surface below it gets exactly `height`.
        form.resize(width, form.menuBar()->height() + height);
        ASSERT_TRUE(WaitFor([&] { return form.surface()->size() == QSize(width, height); }, 2000))
            << form.surface()->width() << "x" << form.surface()->height();
    }

    // With ticking off, the game changes only through what a test does.
    GameWindow form{GameWindow::Ticking::Off};
    int frame = 0;
};

// The whole surface shows, whatever the frame takes.
TEST_F(WindowView, OpensAtTheSurfacesOwnSize) {
    EXPECT_EQ(form.visibleWidth(), 1272);
    EXPECT_EQ(form.surface()->size(), QSize(1272, 368));
    const ViewPlacement view = static_cast<Surface*>(form.surface())->Placement();
    EXPECT_EQ(view.x, 0);
    EXPECT_EQ(view.y, 0);
    EXPECT_DOUBLE_EQ(view.scale, Ratio(form));
}

TEST_F(WindowView, ScalesToAnySizeWithBarsWhereTheAspectLeavesRoom) {
    const QSize sizes[] = {{1800, 368}, {900, 600}, {2000, 900}, {500, 120}};
    for (const QSize size : sizes) {
        ResizeSurface(size.width(), size.height());
        ExpectBarsAround(form);
        const ViewPlacement view = static_cast<Surface*>(form.surface())->Placement();
        // For 900x600 with a visible width of 1272, min(0.708, 1.63) fits the width and leaves
        // bars above and below. For 1800x368, min(1.415, 1.0) fits the height and leaves bars to
        // the left and right.
        const double expected = std::min(size.width() / double(form.visibleWidth()), size.height() / 368.0) * Ratio(form);
        EXPECT_NEAR(view.scale, expected, 1e-9) << size.width() << "x" << size.height();
        // Whichever dimension the view fits fills the surface exactly in device pixels.
        EXPECT_TRUE(view.width == std::lround(size.width() * Ratio(form)) ||
                    view.height == std::lround(size.height() * Ratio(form)));
    }
}

TEST_F(WindowView, TheNarrowedLevelNarrowsAWindowAtItsOwnSizeKeepingItsScale) {
    // 1908x552 is 1.5 times the opening size of 1272x368.
    ResizeSurface(1908, 552);
    form.game().LoadLevel4();
    QTest::keyClick(&form, Qt::Key_Space);  // any event shows the new state
    // 11610 / 15 is 774, the width the fullscreen case below expects when there is no frame.
    const int visible = 11610 / 15 - frame;
    EXPECT_EQ(form.visibleWidth(), visible);
    // The surface keeps the scale of 1.5 and narrows to fit, while its height stays 552.
    ASSERT_TRUE(WaitFor([&] { return form.surface()->width() == std::lround(visible * 1.5); }, 2000))
        << form.surface()->width();
    EXPECT_EQ(form.surface()->height(), 552);
}

TEST_F(WindowView, MaximisedOrFullscreenTheWindowKeepsItsSizeAndFitsTheView) {
    for (const bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen ? "fullscreen" : "maximised");
        // A fresh window for each state, so that neither state carries into the other.
        GameWindow window(GameWindow::Ticking::Off);
        ShowActive(window);
        if (fullScreen) window.ToggleFullScreen();
        else window.showMaximized();
        ASSERT_TRUE(WaitFor([&] { return fullScreen ? window.isFullScreen() : window.isMaximized(); }, 2000));
        // Lets the new geometry settle before its size is taken.
        QTest::qWait(50);
        const QSize size = window.size();
        window.game().LoadLevel4();
        QTest::keyClick(&window, Qt::Key_Space);
        QTest::qWait(50);
        // The narrowed level does not resize a maximised or fullscreen window; the view is fitted
        // with bars instead.
        EXPECT_EQ(window.size(), size);
        // Without a frame the view is the outer width's own pixels.
        if (fullScreen) {
            EXPECT_EQ(window.visibleWidth(), 774);
        }
        EXPECT_TRUE(window.menuBar()->isVisible());
        ExpectBarsAround(window);
    }
}

TEST_F(WindowView, F11TogglesFullscreenAndEscapeLeavesItWithoutReachingTheGame) {
    // If F11 or Escape reached the game, a speed or Tovik's position would change.
    const float left = form.game().scene.Tovik.Left;
    QTest::keyClick(&form, Qt::Key_F11);
    ASSERT_TRUE(WaitFor([&] { return form.isFullScreen(); }, 2000));
    EXPECT_EQ(form.visibleWidth(), 1272);
    QTest::keyClick(&form, Qt::Key_F11);
    ASSERT_TRUE(WaitFor([&] { return !form.isFullScreen(); }, 2000));
    QTest::keyClick(&form, Qt::Key_F11);
    ASSERT_TRUE(WaitFor([&] { return form.isFullScreen(); }, 2000));
    QTest::keyClick(&form, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return !form.isFullScreen(); }, 2000));
    // A second Escape when there is nothing to leave must not go back to fullscreen either.
    QTest::keyClick(&form, Qt::Key_Escape);  // nothing left to leave
    EXPECT_FALSE(form.isFullScreen());
    EXPECT_EQ(form.game().XSpeed, 0);
    EXPECT_EQ(form.game().YSpeed, 0);
    EXPECT_EQ(form.game().scene.Tovik.Left, left);
}

TEST_F(WindowView, LeavingFullscreenGoesBackToMaximised) {
    form.showMaximized();
    ASSERT_TRUE(WaitFor([&] { return form.isMaximized(); }, 2000));
    QTest::keyClick(&form, Qt::Key_F11);
    ASSERT_TRUE(WaitFor([&] { return form.isFullScreen(); }, 2000));
    QTest::keyClick(&form, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return !form.isFullScreen(); }, 2000));
    EXPECT_TRUE(form.isMaximized());
}

TEST_F(WindowView, EscapeClosesAnOpenBoxOrMenuBeforeLeavingFullscreen) {
    form.ToggleFullScreen();
    ASSERT_TRUE(WaitFor([&] { return form.isFullScreen(); }, 2000));

    // The box is modal; AnswerNextBox closes it with Escape from inside the box's own loop, and
    // the window must stay fullscreen.
    bool boxSeen = false;
    AnswerNextBox([&](QMessageBox& box) {
        boxSeen = true;
        QTest::keyClick(&box, Qt::Key_Escape);
        EXPECT_TRUE(WaitFor([&] { return !box.isVisible(); }, 2000));
    });
    form.findChild<QAction*>("mnuAbout")->trigger();
    EXPECT_TRUE(WaitUntilAnswered(boxSeen));
    EXPECT_TRUE(form.isFullScreen());

    ShowActive(form);
    // Takes the Help menu to be the second menu in the bar.
    QMenu* help = form.menuBar()->actions()[1]->menu();
    QTest::keyClick(&form, Qt::Key_H, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() == help; }, 2000));
    QTest::keyClick(help, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
    EXPECT_TRUE(form.isFullScreen());
}

TEST(WindowMinimised, NoTickRunsAndTheGameCarriesOnWithoutCatchingUp) {
    // Ticking is on here, unlike in the fixture, so that a tick could run at all while minimised.
    GameWindow form(GameWindow::Ticking::On);
    ShowActive(form);
    ExpectNoTickWhileMinimised(form);
}

}  // namespace
}  // namespace hopwick
