#include "ui/GameWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include <memory>
#include <utility>

#include "ui/FrameClock.h"
#include "ui/RunPanel.h"
#include "ui/SettingsDialog.h"
#include "ui/Surface.h"
#include "ui/WindowSound.h"

namespace hopwick {

namespace {

// Pads are read often enough that a press lands in the tick it was meant for;
// with none connected, only often enough to notice one being plugged in.
constexpr int kPadReadMs = 4;
constexpr int kPlugReadMs = 250;

}  // namespace

int VirtualKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Space: return kKeySpace;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    default: return 0;
    }
}

GameWindow::GameWindow(Ticking ticking, QWidget* parent)
    : QMainWindow(parent),
      controller_([this] { return ScreenTop(); }),
      frames_(*this, [this](std::int64_t lateNs) { OnFrame(lateNs); }),
      ticking_(ticking == Ticking::On) {
    setObjectName(QStringLiteral("Form1"));
    setFocusPolicy(Qt::StrongFocus);
    clock_.start();
    // Nothing plays before the window is shown.
    session().SetHeld(Hold::Hidden, true);

    AddMenus();
    runPanel_ = new RunPanel(menuBar());
    menuBar()->setCornerWidget(runPanel_, Qt::TopRightCorner);

    // The surface fills the client area below the menu bar, whatever its
    // size, and shows the visible part of the scene scaled to fit.
    surface_ = new Surface([this]() -> const Frame& { return ComposeShown(); }, painter_, this);
    surface_->setMinimumSize(kSurfaceWidth / 4, kSurfaceHeight / 4);
    setCentralWidget(surface_);
    resize(kSurfaceWidth, menuBar()->sizeHint().height() + kSurfaceHeight);

    wake_.setTimerType(Qt::PreciseTimer);
    wake_.setSingleShot(true);
    connect(&wake_, &QTimer::timeout, this, &GameWindow::OnWake);

    if (pads_.available()) {
        connect(&padTimer_, &QTimer::timeout, this, &GameWindow::ReadPads);
        padTimer_.start(kPadReadMs);
    }
    note_ = new QLabel(surface_);
    note_->setObjectName(QStringLiteral("note"));
    note_->setStyleSheet(QStringLiteral("QLabel { background: rgba(0, 0, 0, 160); color: white; padding: 4px 8px; }"));
    note_->hide();
    noteTimer_.setSingleShot(true);
    connect(&noteTimer_, &QTimer::timeout, note_, &QWidget::hide);
    FollowSettings();
    SyncWindow();
}

GameWindow::~GameWindow() = default;

void GameWindow::EnableSound() { controller_.UseSound(std::make_unique<WindowSound>()); }

bool GameWindow::soundMuted() const { return controller_.settings().muted; }

void GameWindow::UseSettings(const Settings& settings, KeepSettings keep) {
    controller_.UseSettings(settings, std::move(keep));
    FollowSettings();
    AfterSession();
}

void GameWindow::ChangeSettings(const Settings& settings) {
    controller_.ChangeSettings(settings);
    FollowSettings();
    AfterSession();
}

// What of the settings the window shows itself.
void GameWindow::FollowSettings() { runPanel_->setVisible(controller_.settings().showTimer); }

QWidget* GameWindow::surface() const { return surface_; }

std::int64_t GameWindow::Now() const { return clock_.nsecsElapsed(); }

void GameWindow::PlayReplay(sim::Playback playback, double speed) {
    controller_.PlayReplay(std::move(playback), speed, ReplayEnd::CloseWindow);
    AfterSession();
}

void GameWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FitView(false);
    setFocus(Qt::ActiveWindowFocusReason);
    SyncHeld();
    if (recordStore_ != nullptr) QTimer::singleShot(0, this, &GameWindow::LoadRecords);
}

// After every call of the session: the window shows what it left (the
// title, the width, a box, the end) and wakes when it next has work.
void GameWindow::AfterSession() {
    if (closed_) return;
    const Session& played = controller_.session();
    runPanel_->Show(controller_.timer().View());
    SyncWindow();
    ShowFileNote();
    ShowBox();
    if (played.Replaying() && replayOver() && !replayFinishedSignalled_) {
        replayFinishedSignalled_ = true;
        emit replayFinished();
    }
    if (played.Ended() && !endSignalled_) {
        endSignalled_ = true;
        emit programEnded();
        // A replay's last frame stays until the viewer closes the window.
        if (!played.Replaying()) {
            close();
            return;
        }
    }
    ShowMenuStates();
    surface_->SetPausedHint(QString::fromStdString(controller_.PauseHint()));
    ScheduleWake();
    const bool frames = ticking_ && played.Ticking();
    if (frames && !frames_.running()) frames_.Start();
    if (!frames && frames_.running()) frames_.Stop();
    // While frames come on the display's clock the next one shows this.
    if (!frames_.running()) surface_->update();
}

void GameWindow::ScheduleWake() {
    const std::optional<std::int64_t> wake = ticking_ ? controller_.session().NextWakeNs() : std::nullopt;
    if (!wake) {
        wake_.stop();
        return;
    }
    const std::int64_t wait = *wake - Now();
    // Whole milliseconds, rounded up: never early, and the schedule itself
    // keeps the average at exactly 64 a second.
    wake_.start(wait <= 0 ? 0 : static_cast<int>((wait + 999'999) / 1'000'000));
}

void GameWindow::OnWake() {
    session().Advance(Now());
    AfterSession();
}

// A frame shows the ticks due by its moment, and none due after it even
// when it is drawn late: the timers of ticks and frames may come in either
// order.
void GameWindow::OnFrame(std::int64_t lateNs) {
    presentNs_ = Now() - lateNs;
    session().Advance(presentNs_);
    AfterSession();
    if (frames_.running()) surface_->ShowFrame();
    presentNs_ = -1;
}

// The frame for now, or for the display's moment while a frame is being
// presented.
const Frame& GameWindow::ComposeShown() {
    shownAtNs_ = presentNs_ >= 0 ? presentNs_ : Now();
    return session().Compose(shownAtNs_);
}

void GameWindow::keyPressEvent(QKeyEvent* event) {
    const bool repeat = !keysDown_.insert(event->key()).second || event->isAutoRepeat();
    if (event->key() == Qt::Key_F11) {
        if (!repeat) ToggleFullScreen();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        Escape();
        event->accept();
        return;
    }
    if (!GameKey(event, true, repeat)) QMainWindow::keyPressEvent(event);
}

// The player's keys, by their settings names. A press of a key already down
// is a repeat, whether Qt marks it or not (an X server asked to keep held
// keys down sends repeats as bare presses, app/HeldKeys.h); X11's own
// press/release pairs are marked as repeats. Only the real release lets go.
bool GameWindow::GameKey(QKeyEvent* event, bool down, bool repeat) {
    if (!down && repeat) return controller_.settings().ActionFor(KeyName(event->key())).has_value();
    const KeyPhase phase = !down ? KeyPhase::Up : repeat ? KeyPhase::Repeat : KeyPhase::Down;
    if (!controller_.Key(KeyName(event->key()), phase)) return false;
    event->accept();
    AfterSession();
    return true;
}

// F11 and Escape are the window's keys and never reach the game.
void GameWindow::Escape() {
    Do(controller_.Escape(menusOpen_ > 0, isFullScreen()));
    AfterSession();
}

// What the controller leaves to the window.
void GameWindow::Do(FrontEndStep step) {
    switch (step) {
    case FrontEndStep::CloseWindow: close(); return;
    case FrontEndStep::LeaveFullScreen: ToggleFullScreen(); return;
    case FrontEndStep::CloseMenu:
        if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
        return;
    case FrontEndStep::None: return;
    }
}

// A box or an open menu has the keyboard; Escape there takes the one order
// too, so that it ends a replay whatever is open.
bool GameWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Escape();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void GameWindow::keyReleaseEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat()) keysDown_.erase(event->key());
    if (!GameKey(event, false, event->isAutoRepeat())) QMainWindow::keyReleaseEvent(event);
}

void GameWindow::ReadPads() {
    pads_.Drain([this](int pad, PadState state) { session().SetPad(pad, state); });
    AfterSession();
    const int interval = pads_.anyConnected() ? kPadReadMs : kPlugReadMs;
    if (padTimer_.interval() != interval) padTimer_.setInterval(interval);
}

void GameWindow::focusInEvent(QFocusEvent* event) {
    QMainWindow::focusInEvent(event);
    SyncFocus();
}

void GameWindow::focusOutEvent(QFocusEvent* event) {
    QMainWindow::focusOutEvent(event);
    // Keys let go elsewhere never come back here.
    keysDown_.clear();
    SyncFocus();
}

// Keys and pads play while the window has the keyboard; the session adds
// the rest (a box, a menu, the end).
void GameWindow::SyncFocus() {
    if (closed_) return;
    session().SetFocus(isActiveWindow() && hasFocus());
    AfterSession();
}

// An open menu holds the game, and so does a window that is minimised or
// not shown yet: shown again, it carries on without making up the time away.
void GameWindow::SyncHeld() {
    if (closed_) return;
    session().SetHeld(Hold::Menu, menusOpen_ > 0);
    session().SetHeld(Hold::Hidden, !isVisible() || isMinimized());
    AfterSession();
}

void GameWindow::closeEvent(QCloseEvent* event) {
    // Closed by the window's own means: nothing of the game runs any more.
    closed_ = true;
    wake_.stop();
    frames_.Stop();
    padTimer_.stop();
    if (box_ != nullptr) box_->close();
    if (session().Replaying() && !replayFinishedSignalled_) {
        replayFinishedSignalled_ = true;
        emit replayFinished();
    }
    QMainWindow::closeEvent(event);
}

}  // namespace hopwick
