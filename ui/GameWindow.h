#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

#include <cstdint>
#include <string>

#include "frame/Motion.h"
#include "game/Game.h"
#include "game/Platform.h"
#include "input/Gamepads.h"
#include "input/InputMerger.h"
#include "sim/Script.h"
#include "ui/FrameClock.h"
#include "ui/Render.h"

class QAction;
class QMenu;

namespace hopwick {

namespace sim {
class Recorder;
}

class Surface;

// The game's virtual-key code for a Qt key it reacts to, 0 for the rest.
int VirtualKey(int qtKey);

// The game's one window: menu bar, drawing surface, keys and pads, the tick
// timer and the message boxes. Every event reaches the game through one
// guarded entry, so no handler ever runs inside another and none runs while a
// box is open.
class GameWindow final : public QMainWindow, public Platform {
    Q_OBJECT

public:
    enum class Ticking { On, Off };

    // With Ticking::Off no timer runs (tests drive the game themselves).
    explicit GameWindow(Ticking ticking = Ticking::On, QWidget* parent = nullptr);
    ~GameWindow() override;

    Game& game() { return game_; }
    const Game& game() const { return game_; }
    QWidget* surface() const;

    // Ticks run so far.
    std::uint64_t tickCount() const { return tickCount_; }
    // The program ended, or the window was closed: the game takes nothing more.
    bool ended() const { return ended_; }

    // Gives one input to the game through the guarded entry that the timer,
    // the keys, the pads and the menus use: nothing happens once the game
    // has ended or while another handler runs.
    void Deliver(const sim::Input& input);

    // Every input the game receives from now on, its boxes and its end go to
    // `recorder` as well.
    void RecordTo(sim::Recorder* recorder) { recorder_ = recorder; }

    // A script steers the game from now on: keys, pads and the Help menu no
    // longer reach it, File > Exit and Escape (after leaving fullscreen)
    // close the window, a box closes by itself after `boxMilliseconds`, the
    // window top the game reads is the script's (0 until it sets one), and
    // the end of the program leaves the last frame on screen.
    void BeginReplay(int boxMilliseconds);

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
    const Frame& shownFrame() const { return shown_; }
    std::int64_t shownAtNs() const { return shownAtNs_; }

    // Platform.
    void ShowMessage(std::string_view title, std::string_view text) override;
    void EndProgram() override;
    float WindowTop() const override;

    // The game's ticks are 1/64 s apart.
    static constexpr std::int64_t kTickNanoseconds = 15'625'000;

signals:
    void programEnded();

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

private:
    template <typename Handler>
    void Run(Handler&& handler);
    void Receive(const sim::Input& input);
    void CallFromMenu(std::string_view procedure);
    bool WindowKey(QKeyEvent* event);
    void OnTimer();
    void Schedule();
    void RestartSchedule();
    void StopTicking();
    bool Paused() const;
    void RunDueTicks(std::int64_t until);
    void OnFrame(std::int64_t lateNs);
    const Frame& ComposeShown();
    int FrameSides() const;
    void FitView(bool narrowWindow);
    void ReadPads();
    void SyncInputFocus();
    void Deliver(const KeyEvents& events);
    void ResumeInput();
    void SyncWindow();

    Game game_;
    ScenePainter painter_;
    Surface* surface_ = nullptr;
    FrameClock frames_;

    QTimer timer_;
    QElapsedTimer clock_;
    bool ticking_ = true;
    std::int64_t scheduleStart_ = 0;  // ns on clock_ of the schedule's tick 0
    std::int64_t ticksScheduled_ = 0;  // ticks of the schedule already run
    std::uint64_t tickCount_ = 0;
    std::int64_t lastTickNs_ = 0;   // ns on clock_ the last tick was due
    std::int64_t presentNs_ = -1;   // ns on clock_ of the frame being presented, if one is

    TickMotion motion_;
    Frame shown_;
    std::int64_t shownAtNs_ = 0;

    int busy_ = 0;             // handlers running (a box may be open inside one)
    bool boxShown_ = false;    // a box was open during the current handler
    bool ended_ = false;

    InputMerger input_;
    KeyEvents pending_;        // let go while a box opened, delivered after the handler
    Gamepads pads_;
    QTimer padTimer_;

    std::string shownCaption_;
    float shownWidth_ = -1;
    bool framed_ = false;  // the window has had its frame

    sim::Recorder* recorder_ = nullptr;
    bool replaying_ = false;
    int boxMilliseconds_ = 0;  // how long a replay's box stays open
    float scriptTop_ = 0;      // the window top a replay sets
};

}  // namespace hopwick
