#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "control/Controller.h"
#include "input/sdl/Gamepads.h"
#include "ui/FrameClock.h"
#include "ui/Render.h"

class QLabel;
class QMenu;
class QMessageBox;

namespace hopwick {

class RunPanel;
class Surface;

// The game's virtual-key code for a Qt key it reacts to with the default
// keys, 0 for the rest.
int VirtualKey(int qtKey);

// The game's one window: it turns Qt's events (keys, pads, menus, focus,
// the window's state) into the controller's intents, and shows what it
// answers: the session's boxes one at a time, the menus' states, the pause
// hint and the frames. GameWindow.cpp has the events and the frames,
// WindowMenus.cpp the menus, WindowBoxes.cpp the boxes and dialogs and
// WindowFit.cpp the window's size, place and fullscreen.
class GameWindow final : public QMainWindow {
    Q_OBJECT

public:
    enum class Ticking { On, Off };

    // With Ticking::Off no tick runs by itself (tests drive the game).
    explicit GameWindow(Ticking ticking = Ticking::On, QWidget* parent = nullptr);
    ~GameWindow() override;

    Controller& controller() { return controller_; }
    Session& session() { return controller_.session(); }
    const RunTimer& runTimer() const { return controller_.timer(); }

    // Personal records are kept in `store` (the desktop's files) from when
    // the window shows; until then only while the program runs. Problems
    // reading it are shown in a box, once.
    void KeepRecordsIn(RecordStore& store);
    RecordKeeper& records() { return controller_.records(); }
    // The ghost of the fastest win, or of a script chosen to race.
    Ghost& ghost() { return controller_.ghost(); }
    // Game > Records...
    void OpenRecords();
    // Tests set a state up through it.
    Game& game() { return session().game(); }
    const Game& game() const { return controller_.session().game(); }
    QWidget* surface() const;

    // Ticks run so far.
    std::uint64_t tickCount() const { return controller_.session().tickCount(); }
    // The program ended, or the window was closed: the game takes nothing more.
    bool ended() const { return closed_ || controller_.session().game().Ended(); }
    // The window top the game reads, in twips.
    float WindowTop() const { return controller_.session().WindowTop(); }

    // --window-top screen: the lifts of level 1-2 rise and wrap by the
    // window's place on the screen whatever the settings say (by default the
    // game reads 0, so that a window that opens low still shows the lifts).
    void FollowScreenTop() { controller_.FollowScreenTop(); }

    // The player's settings, applied at once. `keep` is told of every change
    // the player makes and says why one cannot be kept, if it cannot.
    using KeepSettings = Controller::KeepSettings;
    void UseSettings(const Settings& settings, KeepSettings keep = {});
    const Settings& settings() const { return controller_.settings(); }
    // A change by the player (the settings dialog, Game > Sound).
    void ChangeSettings(const Settings& settings);

    // Game > New Game, after asking when a game is under way.
    void NewGame();
    // Game > Settings...: the dialog, holding the game while it is open.
    void OpenSettings();

    // Every input the game receives from now on, its boxes and its end go to
    // `recorder` as well.
    void RecordTo(sim::Recorder* recorder) { session().RecordTo(recorder); }

    // Plays a script in place of the player at `speed` times the game's
    // pace: keys, pads and the Help menu do not reach the game, its boxes
    // close by themselves, File > Exit and Escape close the window, and once
    // the script is over its last frame stays until the window is closed.
    void PlayReplay(sim::Playback playback, double speed);
    bool replayOver() const {
        const Session& played = controller_.session();
        return played.ReplayOver() || (played.Replaying() && ended());
    }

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
    const Frame& shownFrame() const { return controller_.session().frame(); }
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
    void AddMenus();
    QMenu* AddMenu(const QString& title, const char* name);
    void AddItem(QMenu* menu, const QString& text, const char* name, MenuItem item);
    void Choose(MenuItem item);
    void ShowMenuStates();
    void FollowSettings();
    bool GameKey(QKeyEvent* event, bool down, bool repeat);
    void Escape();
    void Do(FrontEndStep step);
    void ShowNote(const QString& text);
    void ShowFileNote();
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
    void LoadRecords();

    Controller controller_;
    std::vector<std::pair<QAction*, MenuItem>> items_;
    RecordStore* recordStore_ = nullptr;  // loaded once the window shows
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
    // The keys down now, so that a press of one already down counts as a
    // repeat: an X server asked to keep held keys down sends repeats as
    // presses that Qt does not mark (app/HeldKeys.h).
    std::set<int> keysDown_;

    QLabel* note_ = nullptr;  // a word over the game for a moment (sound on or off)
    QLabel* fileNote_ = nullptr;  // beside the menus while a file of the player's is damaged
    QTimer noteTimer_;

    Gamepads pads_;
    QTimer padTimer_;

    std::string shownCaption_;
    float shownWidth_ = -1;
    bool framed_ = false;  // the window has had its frame
    QSize bigSize_;                   // the window's last size fullscreen or maximised
    std::optional<QSize> refitFrom_;  // back from fullscreen or maximised: the size it left
    bool closed_ = false;
    bool endSignalled_ = false;
    bool replayFinishedSignalled_ = false;
};

}  // namespace hopwick
