// The window's size, place and fullscreen: it opens where the lifts have
// room, shows as many columns as the game's outer width leaves, and takes
// the level's width again back from fullscreen or maximised.
#include <QGuiApplication>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>
#include <bit>
#include <cmath>

#include "ui/GameWindow.h"
#include "ui/Surface.h"

namespace hopwick {

namespace {

// Room left for the window's frame when sizing it before it is shown.
constexpr QSize kFrameAllowance(16, 48);

}  // namespace

void GameWindow::PlaceOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    const int menu = menuBar()->sizeHint().height();
    // The frame is not known before the window is shown; leave it room.
    const double scale = std::min({1.0, static_cast<double>(area.width() - kFrameAllowance.width()) / kSurfaceWidth,
                                   static_cast<double>(area.height() - kFrameAllowance.height() - menu) /
                                       kSurfaceHeight});
    resize(std::max(surface_->minimumWidth(), static_cast<int>(kSurfaceWidth * scale)),
           menu + std::max(surface_->minimumHeight(), static_cast<int>(kSurfaceHeight * scale)));
    move(area.left() + std::max(0, (area.width() - frameGeometry().width()) / 2), area.top());
}

void GameWindow::ToggleFullScreen() { setWindowState(windowState() ^ Qt::WindowFullScreen); }

int GameWindow::visibleWidth() const { return surface_->visibleWidth(); }

// Left and right of the client area: what the game's outer width loses to
// the frame.
int GameWindow::FrameSides() const {
    if (!isVisible() || isFullScreen()) return 0;
    return frameGeometry().width() - geometry().width();
}

// Shows as many columns as the game's outer width leaves. A window at its
// own size (not maximised or fullscreen) changes its width with them when
// asked, at the scale it shows the surface, as the game narrows the window.
void GameWindow::FitView(bool narrowWindow, bool backAtOwnSize) {
    const int shown = surface_->visibleWidth();
    const int sides = FrameSides();
    // Once the window has its frame (on X11 the window manager adds it a
    // little after the window is shown), its sides come off the view, as the
    // game's outer width counts them.
    if (!framed_ && sides > 0) {
        framed_ = true;
        narrowWindow = true;
    }
    const int visible = VisibleWidth(game().Form1.Width, sides);
    surface_->SetVisibleWidth(visible);
    if (windowState() != Qt::WindowNoState || !isVisible()) return;
    // Back from fullscreen or maximised, the window has its old size, which
    // may have been for another level: its height tells the scale.
    const double scale = backAtOwnSize ? static_cast<double>(surface_->height()) / kSurfaceHeight
                                       : std::min(static_cast<double>(surface_->width()) / shown,
                                                  static_cast<double>(surface_->height()) / kSurfaceHeight);
    if (!backAtOwnSize && (!narrowWindow || visible == shown)) return;
    resize(width() - surface_->width() + static_cast<int>(std::lround(visible * scale)), height());
}

void GameWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        SyncFocus();
        FitView(false);
    }
    if (event->type() == QEvent::WindowStateChange) {
        // Back at its own size the window takes the width the level asks for,
        // once the window system has given it its old geometry again.
        const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        if (windowState() == Qt::WindowNoState && (old & (Qt::WindowFullScreen | Qt::WindowMaximized)) != 0) {
            // It may have its old size already, or get it later.
            if (size() != bigSize_) FitView(false, true);
            else refitFrom_ = size();
        }
        FitView(false);
        SyncHeld();
    }
}

void GameWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The window system gives the old geometry back some time after the
    // state changed (on a busy machine, long after): the first size that is
    // not the one left is fitted to the level's width.
    if ((windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)) != 0) bigSize_ = size();
    const bool refit = refitFrom_ && size() != *refitFrom_ && windowState() == Qt::WindowNoState;
    if (refit) refitFrom_.reset();
    FitView(false, refit);
}

void GameWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    FitView(false);
}

// Where the window stands on the screen, in twips; the controller decides
// whether the game reads it.
float GameWindow::ScreenTop() const {
    // Wayland does not tell a window where it is.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return 0;
    // In double: a window placed absurdly far away must not overflow an int.
    return static_cast<float>(static_cast<double>(frameGeometry().top()) * kTwipsPerPixel);
}

void GameWindow::SyncWindow() {
    const Game& game = controller_.session().game();
    if (game.Form1.Caption != shownCaption_) {
        shownCaption_ = game.Form1.Caption;
        setWindowTitle(QString::fromStdString(shownCaption_));
    }
    const float width = game.Form1.Width;
    if (std::bit_cast<std::uint32_t>(width) != std::bit_cast<std::uint32_t>(shownWidth_)) {
        shownWidth_ = width;
        FitView(true);
    }
}

}  // namespace hopwick
