#include "ui/GameWindow.h"

#include <QCloseEvent>
#include <QApplication>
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
#include <QTimer>

#include <algorithm>
#include <bit>
#include <utility>

#include "session/Recorder.h"
#include "script/Simulator.h"
#include "ui/FrameClock.h"
#include "ui/RecordsDialog.h"
#include "ui/RunPanel.h"
#include "ui/SettingsDialog.h"
#include "ui/Surface.h"
#include "ui/WindowSound.h"

namespace hopwick {

namespace {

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

// How long a note such as "Sound off" stays over the game.
constexpr int kNoteMilliseconds = 1500;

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
      session_([this] { return ScreenTop(); }),
      frames_(*this, [this](std::int64_t lateNs) { OnFrame(lateNs); }),
      ticking_(ticking == Ticking::On) {
    setObjectName(QStringLiteral("Form1"));
    setFocusPolicy(Qt::StrongFocus);
    clock_.start();
    // Nothing plays before the window is shown.
    session_.SetHeld(Hold::Hidden, true);

    auto* menuBarStyle = new MenuBarStyle;
    menuBarStyle->setParent(menuBar());
    menuBar()->setStyle(menuBarStyle);
    QMenu* file = AddMenu(QStringLiteral("&File"), "mnuFile");
    AddCommand(file, QStringLiteral("Exit"), "mnuExit", MenuCommand::Exit);
    QMenu* help = AddMenu(QStringLiteral("&Help"), "mnuHelp");
    AddCommand(help, QStringLiteral("How To Play"), "mnuHTP", MenuCommand::HowToPlay);
    AddCommand(help, QStringLiteral("About"), "mnuAbout", MenuCommand::About);
    AddGameMenu();
    AddRecordsItem();
    session_.AddFeature(timer_);
    session_.AddFeature(keeper_);
    session_.AddFeature(ghost_);
    keeper_.FeedGhost(ghost_);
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

void GameWindow::EnableSound() {
    if (sound_) return;
    sound_ = std::make_unique<WindowSound>(session_);
    sound_->Follow(settings_);
}

bool GameWindow::soundMuted() const { return settings_.muted; }

// A word at the top right of the play area for a moment, outside the game's
// scene.
void GameWindow::ShowNote(const QString& text) {
    note_->setText(text);
    note_->adjustSize();
    note_->move(surface_->width() - note_->width() - 8, 8);
    note_->show();
    note_->raise();
    noteTimer_.start(kNoteMilliseconds);
}

// A menu of the menu bar holds the game while it is open.
QMenu* GameWindow::AddMenu(const QString& title, const char* name) {
    QMenu* menu = menuBar()->addMenu(title);
    menu->setObjectName(QLatin1String(name));
    menu->installEventFilter(this);
    connect(menu, &QMenu::aboutToShow, this, [this] {
        ++menusOpen_;
        SyncHeld();
    });
    connect(menu, &QMenu::aboutToHide, this, [this] {
        --menusOpen_;
        SyncHeld();
    });
    return menu;
}

// Game > Records...; the Game menu is made here while the window has none.
void GameWindow::AddRecordsItem() {
    auto* game = menuBar()->findChild<QMenu*>(QStringLiteral("mnuGame"));
    if (game == nullptr) game = AddMenu(QStringLiteral("&Game"), "mnuGame");
    QAction* records = game->addAction(QStringLiteral("Records..."));
    records->setObjectName(QStringLiteral("mnuRecords"));
    connect(records, &QAction::triggered, this, &GameWindow::OpenRecords);
}

// Loading plays every record's run to check it: once the window shows, so
// that it opens at once.
void GameWindow::KeepRecordsIn(RecordStore& store) {
    recordStore_ = &store;
    if (isVisible()) LoadRecords();
}

void GameWindow::LoadRecords() {
    RecordStore* store = std::exchange(recordStore_, nullptr);
    if (store == nullptr || closed_) return;
    keeper_.Load(*store);
    for (const std::string& warning : keeper_.TakeWarnings()) session_.Notice("Records", warning);
    AfterSession();
}

// The dialog holds the game while it is open; Watch plays the run in this
// window as --play does.
void GameWindow::OpenRecords() {
    auto* dialog = new RecordsDialog(keeper_, [this](const std::string& script) {
        std::string error;
        std::optional<sim::Playback> playback = sim::Playback::Read(script, error);
        if (playback) PlayReplay(std::move(*playback), 1);
        else session_.Notice("Records", error);
    }, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    session_.SetHeld(Hold::Dialog, true);
    connect(dialog, &QDialog::finished, this, [this] {
        session_.SetHeld(Hold::Dialog, false);
        for (const std::string& warning : keeper_.TakeWarnings()) session_.Notice("Records", warning);
        AfterSession();
    });
    dialog->open();
}

void GameWindow::AddCommand(QMenu* menu, const QString& text, const char* name, MenuCommand command) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, [this, command] {
        // A replay is watched, not played: leaving it is not the game's exit.
        if (command == MenuCommand::Exit && session_.Replaying()) {
            close();
            return;
        }
        session_.Command(command);
        AfterSession();
    });
}

// What this game adds to the menu bar; unlike File and Help its items
// have shortcuts and check marks.
void GameWindow::AddGameMenu() {
    QMenu* menu = AddMenu(QStringLiteral("&Game"), "mnuGame");
    QAction* newGame = menu->addAction(tr("&New Game"));
    newGame->setObjectName(QStringLiteral("mnuNewGame"));
    newGame->setShortcut(QKeySequence::New);
    connect(newGame, &QAction::triggered, this, &GameWindow::NewGame);
    pauseAction_ = menu->addAction(tr("&Pause"));
    pauseAction_->setObjectName(QStringLiteral("mnuPause"));
    pauseAction_->setCheckable(true);
    connect(pauseAction_, &QAction::triggered, this, [this](bool paused) {
        session_.SetPaused(paused);
        AfterSession();
    });
    soundAction_ = menu->addAction(tr("&Sound"));
    soundAction_->setObjectName(QStringLiteral("mnuSound"));
    soundAction_->setCheckable(true);
    soundAction_->setShortcut(Qt::Key_M);
    connect(soundAction_, &QAction::triggered, this, [this](bool on) {
        Settings next = settings_;
        next.muted = !on;
        ChangeSettings(next);
        ShowNote(on ? QStringLiteral("Sound on") : QStringLiteral("Sound off"));
    });
    QAction* settings = menu->addAction(tr("S&ettings..."));
    settings->setObjectName(QStringLiteral("mnuSettings"));
    connect(settings, &QAction::triggered, this, &GameWindow::OpenSettings);
}

void GameWindow::UseSettings(const Settings& settings, KeepSettings keep) {
    settings_ = settings;
    keep_ = std::move(keep);
    FollowSettings();
    AfterSession();
}

void GameWindow::ChangeSettings(const Settings& settings) {
    settings_ = settings;
    FollowSettings();
    std::string error;
    if (keep_ && !keep_(settings_, error) && !keepFailed_) {
        keepFailed_ = true;
        session_.Notice("Settings", "Your settings apply to this game, but they cannot be kept:\r\n" + error);
    }
    AfterSession();
}

void GameWindow::FollowSettings() {
    ApplySettings(settings_, session_);
    SetWindowTopFollowsScreen(settings_.liftsFollowWindow);
    soundAction_->setChecked(!settings_.muted);
    if (sound_) sound_->Follow(settings_);
    runPanel_->setVisible(settings_.showTimer);
}

void GameWindow::NewGame() {
    if (closed_ || session_.Replaying() || session_.game().Ended()) return;
    if (session_.UnderWay()) {
        session_.SetHeld(Hold::Dialog, true);
        AfterSession();
        const QMessageBox::StandardButton answer = QMessageBox::question(
            this, tr("New Game"), tr("Leave this game and start a new one at level 1-1 with three lives?"));
        session_.SetHeld(Hold::Dialog, false);
        if (answer != QMessageBox::Yes) {
            AfterSession();
            return;
        }
    }
    session_.NewGame();
    AfterSession();
}

void GameWindow::OpenSettings() {
    if (closed_) return;
    session_.SetHeld(Hold::Dialog, true);
    AfterSession();
    SettingsDialog dialog(settings_, [this](const Settings& settings) { ChangeSettings(settings); }, this);
    dialog.exec();
    session_.SetHeld(Hold::Dialog, false);
    AfterSession();
}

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
    const int visible = VisibleWidth(session_.game().Form1.Width, sides);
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

std::int64_t GameWindow::Now() const { return clock_.nsecsElapsed(); }

void GameWindow::PlayReplay(sim::Playback playback, double speed) {
    session_.PlayReplay(std::move(playback), speed);
    padTimer_.stop();
    for (const char* watched : {"mnuHTP", "mnuAbout", "mnuNewGame"}) {
        findChild<QAction*>(QLatin1String(watched))->setEnabled(false);
    }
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
    runPanel_->Show(timer_.View());
    SyncWindow();
    ShowBox();
    if (session_.Replaying() && replayOver() && !replayFinishedSignalled_) {
        replayFinishedSignalled_ = true;
        emit replayFinished();
    }
    if (session_.Ended() && !endSignalled_) {
        endSignalled_ = true;
        emit programEnded();
        // A replay's last frame stays until the viewer closes the window.
        if (!session_.Replaying()) {
            close();
            return;
        }
    }
    pauseAction_->setChecked(session_.Paused());
    const QString& pauseKey = QString::fromStdString(settings_.keys[static_cast<std::size_t>(Action::Pause)].front());
    surface_->SetPausedHint(session_.Paused() ? tr("Press %1 or Escape to play on").arg(pauseKey) : QString());
    ScheduleWake();
    const bool frames = ticking_ && session_.Ticking();
    if (frames && !frames_.running()) frames_.Start();
    if (!frames && frames_.running()) frames_.Stop();
    // While frames come on the display's clock the next one shows this.
    if (!frames_.running()) surface_->update();
}

// The box at the front of the session's queue, one at a time and not
// modal to the program: the game waits because the session holds it.
void GameWindow::ShowBox() {
    if (shownBoxSerial_ == session_.boxSerial()) return;
    shownBoxSerial_ = session_.boxSerial();
    if (box_ != nullptr) box_->close();  // the session closed it (Escape, a replay's time)
    const Session::Message* message = session_.Box();
    if (message == nullptr) return;
    auto* box = new QMessageBox(QMessageBox::NoIcon, BoxText(message->title), BoxText(message->text), QMessageBox::Ok,
                                this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("message"));
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    box->installEventFilter(this);
    FitBoxToText(*box);
    const std::uint64_t serial = shownBoxSerial_;
    connect(box, &QDialog::finished, this, [this, serial] {
        if (session_.boxSerial() != serial) return;
        session_.CloseBox();
        AfterSession();
    });
    box_ = box;
    box->open();
}

void GameWindow::ScheduleWake() {
    const std::optional<std::int64_t> wake = ticking_ ? session_.NextWakeNs() : std::nullopt;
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
    session_.Advance(Now());
    AfterSession();
}

// A frame shows the ticks due by its moment, and none due after it even
// when it is drawn late: the timers of ticks and frames may come in either
// order.
void GameWindow::OnFrame(std::int64_t lateNs) {
    presentNs_ = Now() - lateNs;
    session_.Advance(presentNs_);
    AfterSession();
    if (frames_.running()) surface_->ShowFrame();
    presentNs_ = -1;
}

// The frame for now, or for the display's moment while a frame is being
// presented.
const Frame& GameWindow::ComposeShown() {
    shownAtNs_ = presentNs_ >= 0 ? presentNs_ : Now();
    return session_.Compose(shownAtNs_);
}

void GameWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F11) {
        if (!event->isAutoRepeat()) ToggleFullScreen();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        Escape();
        event->accept();
        return;
    }
    if (!GameKey(event, true)) QMainWindow::keyPressEvent(event);
}

// The player's keys: the game's actions by the game's own codes, and the
// pause. Automatic repeats count as fresh presses; X11 reports a held key as
// press/release pairs marked as repeats, and only the real release lets go.
bool GameWindow::GameKey(QKeyEvent* event, bool down) {
    const std::optional<Action> action = settings_.ActionFor(KeyName(event->key()));
    if (!action || (session_.Replaying() && *action != Action::Pause)) return false;
    event->accept();
    if (*action == Action::Pause) {
        if (down && !event->isAutoRepeat()) session_.TogglePause();
    } else if (down) {
        session_.KeyDown(ActionCode(*action));
    } else if (!event->isAutoRepeat()) {
        session_.KeyUp(ActionCode(*action));
    }
    AfterSession();
    return true;
}

// F11 and Escape are the window's keys and never reach the game.
void GameWindow::Escape() {
    switch (session_.Escape(menusOpen_ > 0, isFullScreen())) {
    case EscapeAction::EndedReplay: close(); return;
    case EscapeAction::LeaveFullScreen: ToggleFullScreen(); break;
    case EscapeAction::CloseMenu:
        if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
        break;
    case EscapeAction::ClosedBox:
    case EscapeAction::TogglePause:
    case EscapeAction::Nothing: break;
    }
    AfterSession();
}

// A box or an open menu has the keyboard; Escape there takes the session's
// order too, so that it ends a replay whatever is open.
bool GameWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        session_.Replaying() && !session_.ReplayOver()) {
        Escape();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void GameWindow::keyReleaseEvent(QKeyEvent* event) {
    if (!GameKey(event, false)) QMainWindow::keyReleaseEvent(event);
}

void GameWindow::ReadPads() {
    pads_.Drain([this](int pad, PadState state) { session_.SetPad(pad, state); });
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
    SyncFocus();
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

// Keys and pads play while the window has the keyboard; the session adds
// the rest (a box, a menu, the end).
void GameWindow::SyncFocus() {
    if (closed_) return;
    session_.SetFocus(isActiveWindow() && hasFocus());
    AfterSession();
}

// An open menu holds the game, and so does a window that is minimised or
// not shown yet: shown again, it carries on without making up the time away.
void GameWindow::SyncHeld() {
    if (closed_) return;
    session_.SetHeld(Hold::Menu, menusOpen_ > 0);
    session_.SetHeld(Hold::Hidden, !isVisible() || isMinimized());
    AfterSession();
}

void GameWindow::closeEvent(QCloseEvent* event) {
    // Closed by the window's own means: nothing of the game runs any more.
    closed_ = true;
    wake_.stop();
    frames_.Stop();
    padTimer_.stop();
    if (box_ != nullptr) box_->close();
    if (session_.Replaying() && !replayFinishedSignalled_) {
        replayFinishedSignalled_ = true;
        emit replayFinished();
    }
    QMainWindow::closeEvent(event);
}

float GameWindow::ScreenTop() const {
    if (!topFollowsScreen_) return 0;
    // Wayland does not tell a window where it is.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return 0;
    // In double: a window placed absurdly far away must not overflow an int.
    return static_cast<float>(static_cast<double>(frameGeometry().top()) * kTwipsPerPixel);
}

void GameWindow::SyncWindow() {
    const Game& game = session_.game();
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
