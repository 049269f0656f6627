#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "input/sdl/Gamepads.h"
#include "session/RecordKeeper.h"
#include "session/RunTimer.h"
#include "session/Session.h"
#include "session/Settings.h"
#include "ui/FrameClock.h"
#include "ui/Render.h"

class QLabel;
class QMenu;
class QMessageBox;

namespace hopwick {

class RunPanel;
class Surface;
class WindowSound;

// The game's virtual-key code for a Qt key it reacts to with the default
// keys, 0 for the rest.
int VirtualKey(int qtKey);

// The game's one window: it turns Qt's events (keys, pads, menus, focus,
// the window's state) into calls of the game's session, shows the session's
// boxes one at a time and draws its frames.
class GameWindow final : public QMainWindow {
    Q_OBJECT

public:
    enum class Ticking { On, Off };

    // With Ticking::Off no tick runs by itself (tests drive the game).
    explicit GameWindow(Ticking ticking = Ticking::On, QWidget* parent = nullptr);
    ~GameWindow() override;

    Session& session() { return session_; }
    const RunTimer& runTimer() const { return timer_; }

    // Personal records are kept in `store` (the desktop's files) from when
    // the window shows; until then only while the program runs. Problems
    // reading it are shown in a box, once.
    void KeepRecordsIn(RecordStore& store);
    RecordKeeper& records() { return keeper_; }
    // The ghost of the fastest win, or of a script chosen to race.
    Ghost& ghost() { return ghost_; }
    // Game > Records...
    void OpenRecords();
    // Tests set a state up through it.
    Game& game() { return session_.game(); }
    const Game& game() const { return session_.game(); }
    QWidget* surface() const;

    // Ticks run so far.
    std::uint64_t tickCount() const { return session_.tickCount(); }
    // The program ended, or the window was closed: the game takes nothing more.
    bool ended() const { return closed_ || session_.game().Ended(); }
    // The window top the game reads, in twips.
    float WindowTop() const { return session_.WindowTop(); }

    // The lifts of level 1-2 rise and wrap by the window top the game reads:
    // 0 unless it follows the window's place on the screen (off at first, so
    // that a window that opens low on the screen still shows the lifts).
    void SetWindowTopFollowsScreen(bool follows) { topFollowsScreen_ = follows; }

    // The player's settings, applied at once. `keep` is told of every change
    // the player makes and says why one cannot be kept, if it cannot.
    using KeepSettings = std::function<bool(const Settings&, std::string& error)>;
    void UseSettings(const Settings& settings, KeepSettings keep = {});
    const Settings& settings() const { return settings_; }
    // A change by the player (the settings dialog, Game > Sound).
    void ChangeSettings(const Settings& settings);

    // Game > New Game, after asking when a game is under way.
    void NewGame();
    // Game > Settings...: the dialog, holding the game while it is open.
    void OpenSettings();

    // Every input the game receives from now on, its boxes and its end go to
    // `recorder` as well.
    void RecordTo(sim::Recorder* recorder) { session_.RecordTo(recorder); }

    // Plays a script in place of the player at `speed` times the game's
    // pace: keys, pads and the Help menu do not reach the game, its boxes
    // close by themselves, File > Exit and Escape close the window, and once
    // the script is over its last frame stays until the window is closed.
    void PlayReplay(sim::Playback playback, double speed);
    bool replayOver() const { return session_.ReplayOver() || (session_.Replaying() && ended()); }

    // Plays the game's sound from now on, through the sound device; M
    // mutes it and brings it back.
    void EnableSound();
    bool soundMuted() const;

    // Opens near the top of the screen, where the lifts have the whole play
    // area to rise through, showing the surface at its own size where the
    // screen has room, else as large as fits.
    void PlaceOnScreen();

    // F11: fullscreen and back to the state before it.
    void ToggleFullScreen();

    // How many columns of the surface the window shows, from the left.
    int visibleWidth() const;

    // Frames are presented on this clock while the game runs.
    const FrameClock& frameClock() const { return frames_; }

    // The frame painted last, as composed for its moment, and that moment in
    // ns from the window's first showing.
    const Frame& shownFrame() const { return session_.frame(); }
    std::int64_t shownAtNs() const { return shownAtNs_; }

    // The game's ticks are 1/64 s apart.
    static constexpr std::int64_t kTickNanoseconds = TickSchedule::kTickNanoseconds;

signals:
    void programEnded();
    // A replay's script is played out or stopped, or its program ended.
    void replayFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenu* AddMenu(const QString& title, const char* name);
    void AddRecordsItem();
    void AddCommand(QMenu* menu, const QString& text, const char* name, MenuCommand command);
    void AddGameMenu();
    void FollowSettings();
    bool GameKey(QKeyEvent* event, bool down);
    void Escape();
    void ShowNote(const QString& text);
    std::int64_t Now() const;
    void OnWake();
    void OnFrame(std::int64_t lateNs);
    const Frame& ComposeShown();
    void AfterSession();
    void ShowBox();
    void ScheduleWake();
    int FrameSides() const;
    void FitView(bool narrowWindow, bool backAtOwnSize = false);
    void ReadPads();
    void SyncFocus();
    void SyncHeld();
    void SyncWindow();
    float ScreenTop() const;

    Session session_;
    Settings settings_;
    KeepSettings keep_;
    bool keepFailed_ = false;  // said once
    QAction* pauseAction_ = nullptr;
    QAction* soundAction_ = nullptr;
    RunTimer timer_;
    RecordKeeper keeper_{session_, timer_};
    RecordStore* recordStore_ = nullptr;  // loaded once the window shows
    void LoadRecords();
    Ghost ghost_{session_};
    RunPanel* runPanel_ = nullptr;
    ScenePainter painter_;
    Surface* surface_ = nullptr;
    FrameClock frames_;
    bool ticking_ = true;

    QTimer wake_;
    QElapsedTimer clock_;
    std::int64_t presentNs_ = -1;  // ns on clock_ of the frame being presented, if one is
    std::int64_t shownAtNs_ = 0;

    QPointer<QMessageBox> box_;
    std::uint64_t shownBoxSerial_ = 0;  // the session's box serial the window shows
    int menusOpen_ = 0;

    std::unique_ptr<WindowSound> sound_;
    QLabel* note_ = nullptr;  // a word over the game for a moment (sound on or off)
    QTimer noteTimer_;

    Gamepads pads_;
    QTimer padTimer_;

    std::string shownCaption_;
    float shownWidth_ = -1;
    bool framed_ = false;  // the window has had its frame
    QSize bigSize_;                   // the window's last size fullscreen or maximised
    std::optional<QSize> refitFrom_;  // back from fullscreen or maximised: the size it left
    bool topFollowsScreen_ = false;
    bool closed_ = false;
    bool endSignalled_ = false;
    bool replayFinishedSignalled_ = false;
};

}  // namespace hopwick
