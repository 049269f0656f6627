#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "frame/Frame.h"
#include "frame/Motion.h"
#include "game/Game.h"
#include "input/InputMerger.h"
#include "sim/Playback.h"
#include "sim/Recorder.h"

// The game as the web page runs it, in plain C++: the page's script owns the
// canvas, the menus, the boxes and the animation frames, and hands every
// event and every frame's time to one Page.
namespace hopwick {

// The game's tick schedule on the page's clock: 64 ticks a second, each due
// at a fixed time from the start, so rounding never adds up to drift. After
// a stall it makes up at most kMostCatchUp ticks and drops the rest.
class TickSchedule {
public:
    static constexpr std::int64_t kTickMicroseconds = 15'625;
    static constexpr std::int64_t kMostCatchUp = 3;

    // The ticks due at `nowMicroseconds`, counted as run. The first call
    // after a restart starts the schedule, with its first tick due at once.
    std::int64_t Due(std::int64_t nowMicroseconds);
    // Time spent without ticks (a box, a hidden tab) is not made up for.
    void Restart() { started_ = false; }
    // How far `nowMicroseconds` is past the moment the last tick run was
    // due, in ticks: 0 to 1, and 1 before any tick.
    double SinceLastTick(std::int64_t nowMicroseconds) const;

private:
    bool started_ = false;
    std::int64_t start_ = 0;
    std::int64_t ticksRun_ = 0;
};

// The on-screen buttons of a touch screen, as bits of a mask (the page's
// buttons carry their bit in data-touch).
enum TouchButton : std::uint32_t { kTouchLeft = 1, kTouchRight = 2, kTouchJump = 4, kTouchFire = 8 };

class Page final : public Platform {
public:
    Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // A fresh game, as the program starts: level 1-1, three lives. The
    // session is recorded from here on.
    void NewGame();
    Game& game() { return *game_; }
    const Game& game() const { return *game_; }
    std::uint64_t tickCount() const { return tickCount_; }

    // Runs the ticks due at `nowMs` (the page's performance.now()); none
    // while a box or a menu is open, after the end or while the page is
    // hidden. During
    // a replay the script's other inputs come between its ticks. Returns how
    // many inputs the game received, ticks included.
    int Advance(double nowMs);
    void SetHidden(bool hidden);
    // A menu of the page's menu bar is open: the game waits, as under a box.
    void SetMenuOpen(bool open);

    // Input. Keys by virtual-key code, a browser repeat being a key-down;
    // pads by the "standard" layout (bit i of `pressedButtons` is button i)
    // and the left stick's x; the touch buttons held by any finger. Input
    // counts only while the page has the keyboard (`SetFocus`) and no box
    // or menu is open.
    void KeyDown(int code);
    void KeyUp(int code);
    void SetPad(int pad, std::uint32_t pressedButtons, double leftStickX);
    void SetTouch(std::uint32_t heldButtons);
    void SetFocus(bool focused);

    // The menu bar's commands. During a replay Exit ends the replay and the
    // Help menu is off.
    void Exit();
    void HowToPlay();
    void About();

    // The message box on show, if any; the game waits until it is closed.
    struct Message {
        std::string title;
        std::string text;  // lines joined by CR LF
    };
    const Message* Box() const { return boxes_.empty() ? nullptr : &boxes_.front(); }
    void CloseBox();
    // The program has ended (File > Exit, the game lost or won) and no box
    // is left to show: the page shows its end panel.
    bool Ended() const { return game_->Ended() && boxes_.empty(); }
    // Ticks run: the game plays, no box or menu is open, no replay is over
    // and the page is shown.
    bool Ticking() const { return Playing() && !ReplayOver() && !hidden_ && !menuOpen_; }

    // The session so far as a script: the recording's header, every input
    // the game received, and `dump` unless the program ended.
    std::string Recording();

    // Plays a script in a fresh game at the game's pace, in place of the
    // player: keys, pads and fingers do not steer meanwhile. The script is
    // read whole first; one that cannot be read, or is over
    // kMostReplayBytes, leaves the game as it is and opens a box saying why.
    // `get`, `dump` and `render` are skipped. Returns whether the replay
    // started.
    bool PlayReplay(std::string_view script);
    // An hour's session records well under 1 MB; past this a file is not a
    // session, and reading it would only hold the page up.
    static constexpr double kMostReplayBytes = 4 * 1024 * 1024;
    // Whether a replay of `bytes` may be played; if not, a box says so.
    bool AcceptsReplayOf(double bytes);
    bool Replaying() const { return playback_.has_value(); }
    // Stops the replay where it is (Escape, File > Exit, Stop Replay), with
    // the boxes it opened: a replay never keeps the player waiting.
    void EndReplay();
    // A replay has played out or was stopped, and the program did not end:
    // its last frame stays until a new game.
    bool ReplayOver() const;

    // A box of the page's own, such as a replay that could not be fetched;
    // the game waits while it is open, as for its own boxes.
    void Notice(std::string_view title, std::string_view text);

    // The frame for the moment `nowMs`, kept until the next call: while the
    // game plays, moving objects are drawn between their places before and
    // after the last tick by how far that moment is past it.
    const Frame& Compose(double nowMs);
    const Frame& frame() const { return frame_; }
    // For each of the frame's operations, how far, in surface pixels right
    // and down, the object it draws lies past the whole pixels of its box
    // (x0, y0, x1, y1, ...): a gliding object's place between pixels, which
    // a screen finer than the surface can show. 0 for objects at rest.
    const std::vector<float>& Offsets() const { return offsets_; }

    // Platform.
    void ShowMessage(std::string_view title, std::string_view text) override;
    void EndProgram() override;
    // A page has no place on the screen: 0, unless a replay sets one.
    float WindowTop() const override { return windowTop_; }

private:
    template <typename Handler>
    void Run(Handler&& handler);
    void Deliver(const KeyEvents& events);
    std::optional<sim::Input> NextInput(std::int64_t& due);
    void Receive(const sim::Input& input);
    void CallFromMenu(std::string_view procedure);
    void SyncFocus();
    bool Playing() const { return !game_->Ended() && boxes_.empty(); }
    void MeasureOffsets(double between);

    std::optional<Game> game_;
    InputMerger input_;
    TickSchedule schedule_;
    TickMotion motion_;
    Frame frame_;
    std::vector<float> offsets_;
    std::deque<Message> boxes_;
    std::uint64_t tickCount_ = 0;
    float windowTop_ = 0;

    // The recording of the session; the simulator's output beside it is
    // not kept anywhere, but the recorder writes it.
    std::ostringstream script_;
    std::ostringstream expected_;
    std::optional<sim::Recorder> recorder_;

    std::optional<sim::Playback> playback_;
    bool replayStopped_ = false;
    bool pageFocused_ = false;
    bool hidden_ = false;
    bool menuOpen_ = false;
};

}  // namespace hopwick
