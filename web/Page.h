#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "control/Controller.h"
#include "web/PageSound.h"
#include "web/PageStore.h"

// The game as the web page runs it: the page's script owns the canvas, the
// menus, the boxes and the animation frames, and hands every event and every
// frame's time to one Page, which passes them to the controller.
namespace hopwick {

// The on-screen buttons of a touch screen, as bits of a mask (the page's
// buttons carry their bit in data-touch).
enum TouchButton : std::uint32_t { kTouchLeft = 1, kTouchRight = 2, kTouchJump = 4, kTouchFire = 8 };

class Page final {
public:
    Page();
    Controller& controller() { return controller_; }
    Session& session() { return controller_.session(); }
    const RunTimer& timer() const { return controller_.timer(); }
    RecordKeeper& records() { return controller_.records(); }
    PageSound& sound() { return *sound_; }
    // The records in the browser's storage: the script puts in what it has,
    // then loads them.
    PageStore& store() { return store_; }
    void LoadRecords() { controller_.KeepRecordsIn(store_); }
    const Game& game() const { return controller_.session().game(); }

    // Runs what is due at `nowMs`, the page's performance.now().
    int Advance(double nowMs) { return session().Advance(Nanoseconds(nowMs)); }
    const Frame& Compose(double nowMs) { return session().Compose(Nanoseconds(nowMs)); }
    void SetHidden(bool hidden) { session().SetHeld(Hold::Hidden, hidden); }
    void SetMenuOpen(bool open) { session().SetHeld(Hold::Menu, open); }

    // Pads by the "standard" layout (bit i of `pressedButtons` is button i)
    // and the left stick's x; the touch buttons held by any finger.
    void SetPad(int pad, std::uint32_t pressedButtons, double leftStickX);
    void SetTouch(std::uint32_t heldButtons);

    // The player's settings, as the page keeps them in its storage (the
    // settings file's text). Reading one gives the defaults for what is
    // wrong and says what in `problem`.
    void LoadSettings(std::string_view text, std::string& problem);
    // The level, the lives and the score, as a line for a screen reader.
    std::string Status() const;

    // Plays a script at the game's pace; one that cannot be read, or is
    // over kMostReplayBytes, leaves the game as it is and opens a box saying
    // why.
    bool PlayReplay(std::string_view script);
    // An hour's session records well under 1 MB; past this a file is not a
    // session, and reading it would only hold the page up.
    static constexpr double kMostReplayBytes = 4 * 1024 * 1024;
    // Whether a replay of `bytes` may be played; if not, a box says so.
    bool AcceptsReplayOf(double bytes);

    static std::int64_t Nanoseconds(double ms);

private:
    Controller controller_;
    PageSound* sound_ = nullptr;  // the controller's
    PageStore store_;
};

}  // namespace hopwick
