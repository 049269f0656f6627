#include "ui/GameWindow.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>

#include <algorithm>
#include <bit>
#include <utility>

#include "sim/Recorder.h"
#include "sim/Simulator.h"
#include "ui/FrameClock.h"
#include "ui/Surface.h"

namespace hopwick {

namespace {

// After a stall (a busy machine, a dragged window) run at most this many
// ticks at once, then carry on from the new time.
constexpr std::int64_t kMostCatchUp = 3;

// Room left for the window's frame when sizing it before it is shown.
constexpr QSize kFrameAllowance(16, 48);

// Pads are read often enough that a press lands in the tick it was meant for;
// with none connected, only often enough to notice one being plugged in.
constexpr int kPadReadMs = 4;
constexpr int kPlugReadMs = 250;

// The menu bar without its keyboard mode. In that mode a lone Alt tap, or
// Escape out of a menu, leaves the bar holding the keyboard with nothing on
// screen to show it, and the arrows go to the bar instead of the game. Alt
// and a marked letter still open a menu, and the arrows still move through
// an open one.
class MenuBarStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_MenuBar_AltKeyNavigation) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Wide enough for a window manager to show a box's whole title.
constexpr int kLeastBoxWidth = 220;

// The platform's box wraps lines longer than about 500 pixels; here each
// line keeps a row of its own, and the box is as wide as the longest needs.
void FitBoxToText(QMessageBox& box) {
    // Qt names the box's text label so; a box without one is left as it is.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label == nullptr) return;
    box.ensurePolished();  // the box's own font is known from here on
    // The label measures its text as it lays it out, to the last fraction of
    // a pixel; the box switches wrapping on again as it needs.
    const bool wraps = label->wordWrap();
    label->setWordWrap(false);
    const int unwrapped = label->sizeHint().width();
    label->setWordWrap(wraps);
    label->setMinimumWidth(unwrapped);
    const int width = box.layout()->totalMinimumSize().width();
    if (width < kLeastBoxWidth) label->setMinimumWidth(unwrapped + kLeastBoxWidth - width);
}

QString BoxText(std::string_view text) {
    // The game joins lines with CR LF; a Qt label breaks lines at LF alone.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).replace(QStringLiteral("\r\n"),
                                                                                          QStringLiteral("\n"));
}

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
      game_(*this),
      frames_(*this, [this](std::int64_t lateNs) { OnFrame(lateNs); }),
      ticking_(ticking == Ticking::On) {
    setObjectName(QStringLiteral("Form1"));
    setFocusPolicy(Qt::StrongFocus);

    auto* menuBarStyle = new MenuBarStyle;
    menuBarStyle->setParent(menuBar());
    menuBar()->setStyle(menuBarStyle);
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* exit = file->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction* howToPlay = help->addAction(QStringLiteral("How To Play"));
    howToPlay->setObjectName(QStringLiteral("mnuHTP"));
    QAction* about = help->addAction(QStringLiteral("About"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    connect(exit, &QAction::triggered, this, [this] {
        // A replay is watched, not played: leaving it is not the game's exit.
        if (replaying_) {
            close();
            return;
        }
        CallFromMenu("mnuExit_Click");
    });
    connect(howToPlay, &QAction::triggered, this, [this] { CallFromMenu("mnuHTP_Click"); });
    connect(about, &QAction::triggered, this, [this] { CallFromMenu("mnuAbout_Click"); });

    // The surface fills the client area below the menu bar, whatever its
    // size, and shows the visible part of the scene scaled to fit.
    surface_ = new Surface([this]() -> const Frame& { return ComposeShown(); }, painter_, this);
    surface_->setMinimumSize(kSurfaceWidth / 4, kSurfaceHeight / 4);
    setCentralWidget(surface_);
    resize(kSurfaceWidth, menuBar()->sizeHint().height() + kSurfaceHeight);

    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &GameWindow::OnTimer);

    if (pads_.available()) {
        connect(&padTimer_, &QTimer::timeout, this, &GameWindow::ReadPads);
        padTimer_.start(kPadReadMs);
    }

    Run([this] { game_.Form_Load(); });
}

GameWindow::~GameWindow() = default;

QWidget* GameWindow::surface() const { return surface_; }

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
void GameWindow::FitView(bool narrowWindow) {
    const int shown = surface_->visibleWidth();
    const int sides = FrameSides();
    // Once the window has its frame (on X11 the window manager adds it a
    // little after the window is shown), its sides come off the view, as the
    // game's outer width counts them.
    if (!framed_ && sides > 0) {
        framed_ = true;
        narrowWindow = true;
    }
    const int visible = VisibleWidth(game_.Form1.Width, sides);
    surface_->SetVisibleWidth(visible);
    if (!narrowWindow || visible == shown || windowState() != Qt::WindowNoState || !isVisible()) return;
    const double scale = std::min(static_cast<double>(surface_->width()) / shown,
                                  static_cast<double>(surface_->height()) / kSurfaceHeight);
    resize(width() - surface_->width() + static_cast<int>(std::lround(visible * scale)), height());
}

template <typename Handler>
void GameWindow::Run(Handler&& handler) {
    if (ended_ || busy_ > 0) return;
    ++busy_;
    boxShown_ = false;
    handler();
    --busy_;
    if (ended_) return;
    const bool hadBox = boxShown_;
    SyncWindow();
    // While frames come on the display's clock the next one shows this.
    if (!frames_.running()) surface_->update();
    // Time spent in a box is not made up for afterwards.
    if (hadBox) {
        RestartSchedule();
        ResumeInput();
    }
}

void GameWindow::Deliver(const sim::Input& input) {
    Run([&] { Receive(input); });
}

// Inside a handler: what the game receives is recorded before it runs, so
// that its boxes and its end follow it.
void GameWindow::Receive(const sim::Input& input) {
    if (recorder_ != nullptr) recorder_->Record(input, WindowTop());
    const auto* tick = std::get_if<sim::Tick>(&input);
    if (tick == nullptr) {
        sim::Apply(input, game_, scriptTop_);
        return;
    }
    tickCount_ += tick->count;
    motion_.TickStarts(game_);
    sim::Apply(input, game_, scriptTop_);
    motion_.TickEnded(game_);
}

void GameWindow::CallFromMenu(std::string_view procedure) {
    Deliver(sim::Call{&sim::ProcedureNamed(procedure)});
}

void GameWindow::BeginReplay(int boxMilliseconds) {
    replaying_ = true;
    boxMilliseconds_ = boxMilliseconds;
    ticking_ = false;
    StopTicking();
    padTimer_.stop();
    for (const char* help : {"mnuHTP", "mnuAbout"}) findChild<QAction*>(QLatin1String(help))->setEnabled(false);
}

void GameWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FitView(false);
    setFocus(Qt::ActiveWindowFocusReason);
    if (ticking_ && !clock_.isValid() && !ended_) {
        clock_.start();
        RestartSchedule();
    }
}

// No tick runs inside a box, while the window is minimised or after the end.
bool GameWindow::Paused() const { return ended_ || !ticking_ || busy_ > 0 || !clock_.isValid() || isMinimized(); }

void GameWindow::RestartSchedule() {
    if (Paused()) return;
    scheduleStart_ = clock_.nsecsElapsed();
    ticksScheduled_ = 0;
    Schedule();
    frames_.Start();
}

void GameWindow::StopTicking() {
    timer_.stop();
    frames_.Stop();
}

void GameWindow::Schedule() {
    const std::int64_t next = scheduleStart_ + ticksScheduled_ * kTickNanoseconds;
    const std::int64_t wait = next - clock_.nsecsElapsed();
    // Whole milliseconds, rounded up: never early, and the schedule itself
    // keeps the average at exactly 64 a second.
    timer_.start(wait <= 0 ? 0 : static_cast<int>((wait + 999'999) / 1'000'000));
}

void GameWindow::OnTimer() {
    // Inside a box or a handler no tick runs; the handler restarts the
    // schedule when it is done.
    if (Paused()) return;
    RunDueTicks(clock_.nsecsElapsed());
    if (!Paused()) Schedule();
}

// A frame shows the ticks due by its moment, and none due after it even
// when it is drawn late: the timers of ticks and frames may come in either
// order.
void GameWindow::OnFrame(std::int64_t lateNs) {
    if (Paused()) return;
    presentNs_ = clock_.nsecsElapsed() - lateNs;
    RunDueTicks(presentNs_);
    if (!Paused()) {
        Schedule();
        surface_->ShowFrame();
    }
    presentNs_ = -1;
}

// The frame for now, or for the display's moment while a frame is being
// presented: moving objects drawn between the last two ticks by how far
// that moment is from the last tick's. A frame a tick or more after it shows
// the game as it is.
const Frame& GameWindow::ComposeShown() {
    double between = 1;
    if (clock_.isValid()) shownAtNs_ = presentNs_ >= 0 ? presentNs_ : clock_.nsecsElapsed();
    if (ticking_ && clock_.isValid() && tickCount_ > 0) {
        between = std::clamp(static_cast<double>(shownAtNs_ - lastTickNs_) / kTickNanoseconds, 0.0, 1.0);
    }
    ComposeFrame(game_, motion_, between, shown_);
    return shown_;
}

// Runs the ticks of the schedule due by `until`, ns on clock_.
void GameWindow::RunDueTicks(std::int64_t until) {
    std::int64_t due = (until - scheduleStart_) / kTickNanoseconds + 1 - ticksScheduled_;
    if (due > kMostCatchUp) {
        ticksScheduled_ += due - kMostCatchUp;
        due = kMostCatchUp;
    }
    for (; due > 0; --due) {
        ++ticksScheduled_;
        bool boxOpened = false;
        lastTickNs_ = scheduleStart_ + (ticksScheduled_ - 1) * kTickNanoseconds;
        Run([&] {
            Receive(sim::Tick{});
            boxOpened = boxShown_;
        });
        if (ended_ || boxOpened) return;  // a box restarts the schedule itself
    }
}

void GameWindow::keyPressEvent(QKeyEvent* event) {
    if (WindowKey(event)) return;
    if (replaying_) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    const int code = VirtualKey(event->key());
    if (code == 0) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    event->accept();
    // Automatic repeats count as fresh presses.
    Deliver(input_.KeyDown(code));
}

// F11 and Escape are the window's keys and never reach the game. A box or
// an open menu has the keyboard and takes Escape before the window sees it;
// here Escape leaves fullscreen, else ends a replay.
bool GameWindow::WindowKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_F11) {
        if (!event->isAutoRepeat()) ToggleFullScreen();
    } else if (event->key() == Qt::Key_Escape) {
        if (isFullScreen()) ToggleFullScreen();
        else if (replaying_) close();
    } else {
        return false;
    }
    event->accept();
    return true;
}

void GameWindow::keyReleaseEvent(QKeyEvent* event) {
    const int code = VirtualKey(event->key());
    if (code == 0 || replaying_) {
        QMainWindow::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // X11 reports a held key as press/release pairs marked as repeats; only
    // the real release lets go of the key.
    if (event->isAutoRepeat()) return;
    Deliver(input_.KeyUp(code));
}

void GameWindow::ReadPads() {
    pads_.Drain([this](int pad, PadState state) { Deliver(input_.SetPad(pad, state)); });
    const int interval = pads_.anyConnected() ? kPadReadMs : kPlugReadMs;
    if (padTimer_.interval() != interval) padTimer_.setInterval(interval);
}

void GameWindow::focusInEvent(QFocusEvent* event) {
    QMainWindow::focusInEvent(event);
    SyncInputFocus();
}

void GameWindow::focusOutEvent(QFocusEvent* event) {
    QMainWindow::focusOutEvent(event);
    SyncInputFocus();
}

void GameWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        SyncInputFocus();
        FitView(false);
    }
    if (event->type() == QEvent::WindowStateChange) {
        FitView(false);
        // Minimised, the game waits; shown again, it carries on from there
        // without making up the time away.
        const bool wasMinimised = (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) != 0;
        if (isMinimized() && !wasMinimised) StopTicking();
        if (!isMinimized() && wasMinimised) RestartSchedule();
    }
}

void GameWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FitView(false);
}

void GameWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    FitView(false);
}

// Keys and pads play only while the window has the keyboard and no box is
// open. When the keyboard goes elsewhere (a box, a menu, another window) the
// releases of what is held will not come here, so the player has let go.
void GameWindow::SyncInputFocus() {
    const bool focused = !ended_ && busy_ == 0 && isActiveWindow() && hasFocus();
    if (focused == input_.focused()) return;
    if (focused) input_.RegainFocus();
    else Deliver(input_.LoseFocus());
}

// Inside a handler (a box is open) the events wait until it is done.
void GameWindow::Deliver(const KeyEvents& events) {
    if (busy_ > 0) {
        pending_.insert(pending_.end(), events.begin(), events.end());
        return;
    }
    for (const KeyEvent& key : events) {
        Deliver(key.down ? sim::Input(sim::KeyDown{key.code}) : sim::Input(sim::KeyUp{key.code}));
    }
}

// After a box: what was let go when it opened, then the focus back.
void GameWindow::ResumeInput() {
    Deliver(std::exchange(pending_, {}));
    SyncInputFocus();
}

void GameWindow::closeEvent(QCloseEvent* event) {
    // Closed by the window's own means: nothing of the game runs any more.
    ended_ = true;
    StopTicking();
    padTimer_.stop();
    QMainWindow::closeEvent(event);
}

void GameWindow::ShowMessage(std::string_view title, std::string_view text) {
    StopTicking();
    QMessageBox box(QMessageBox::NoIcon, BoxText(title), BoxText(text), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("message"));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    FitBoxToText(box);
    if (recorder_ != nullptr) recorder_->Message(title, text);
    if (replaying_) QTimer::singleShot(boxMilliseconds_, &box, [&box] { box.done(QMessageBox::Ok); });
    ++busy_;
    SyncInputFocus();  // the box has the keyboard now
    box.exec();
    --busy_;
    boxShown_ = true;
    // Called from outside a handler: pick the game up again here.
    if (busy_ == 0 && !ended_) {
        RestartSchedule();
        ResumeInput();
    }
}

void GameWindow::EndProgram() {
    if (ended_) return;
    ended_ = true;
    StopTicking();
    padTimer_.stop();
    if (recorder_ != nullptr) recorder_->End();
    emit programEnded();
    // A replay's last frame stays until the viewer closes the window.
    if (!replaying_) close();
}

float GameWindow::WindowTop() const {
    if (replaying_) return scriptTop_;
    // Wayland does not tell a window where it is.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return 0;
    // In double: a window placed absurdly far away must not overflow an int.
    return static_cast<float>(static_cast<double>(frameGeometry().top()) * kTwipsPerPixel);
}

void GameWindow::SyncWindow() {
    if (game_.Form1.Caption != shownCaption_) {
        shownCaption_ = game_.Form1.Caption;
        setWindowTitle(QString::fromStdString(shownCaption_));
    }
    const float width = game_.Form1.Width;
    if (std::bit_cast<std::uint32_t>(width) != std::bit_cast<std::uint32_t>(shownWidth_)) {
        shownWidth_ = width;
        FitView(true);
    }
}

}  // namespace hopwick
