#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "frame/Frame.h"
#include "frame/Motion.h"
#include "game/Game.h"
#include "input/InputMerger.h"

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

    // A fresh game, as the program starts: level 1-1, three lives.
    void NewGame();
    Game& game() { return *game_; }
    const Game& game() const { return *game_; }
    std::uint64_t tickCount() const { return tickCount_; }

    // Runs the ticks due at `nowMs` (the page's performance.now()); none
    // while a box is open, after the end or while the page is hidden.
    int Advance(double nowMs);
    void SetHidden(bool hidden);

    // Input. Keys by virtual-key code, a browser repeat being a key-down;
    // pads by the "standard" layout (bit i of `pressedButtons` is button i)
    // and the left stick's x; the touch buttons held by any finger. Input
    // counts only while the page has the keyboard (`SetFocus`) and no box
    // is open.
    void KeyDown(int code);
    void KeyUp(int code);
    void SetPad(int pad, std::uint32_t pressedButtons, double leftStickX);
    void SetTouch(std::uint32_t heldButtons);
    void SetFocus(bool focused);

    // The menu bar's commands.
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
    // Ticks run: the game plays, no box is open and the page is shown.
    bool Ticking() const { return Playing() && !hidden_; }

    // The frame for the moment `nowMs`, kept until the next call: while the
    // game plays, moving objects are drawn between their places before and
    // after the last tick by how far that moment is past it.
    const Frame& Compose(double nowMs);
    const Frame& frame() const { return frame_; }

    // Platform.
    void ShowMessage(std::string_view title, std::string_view text) override;
    void EndProgram() override {}
    // A page has no place on the screen.
    float WindowTop() const override { return 0; }

private:
    template <typename Handler>
    void Run(Handler&& handler);
    void Deliver(const KeyEvents& events);
    void SyncFocus();
    bool Playing() const { return !game_->Ended() && boxes_.empty(); }

    std::optional<Game> game_;
    InputMerger input_;
    TickSchedule schedule_;
    TickMotion motion_;
    Frame frame_;
    std::deque<Message> boxes_;
    std::uint64_t tickCount_ = 0;
    bool pageFocused_ = false;
    bool hidden_ = false;
};

}  // namespace hopwick
