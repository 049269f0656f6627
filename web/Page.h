#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "session/RecordKeeper.h"
#include "session/RunTimer.h"
#include "session/Session.h"
#include "session/Settings.h"
#include "web/PageSound.h"
#include "web/PageStore.h"

// The game as the web page runs it: the page's script owns the canvas, the
// menus, the boxes and the animation frames, and hands every event and every
// frame's time to one Page, which turns them into calls of the session.
namespace hopwick {

// The on-screen buttons of a touch screen, as bits of a mask (the page's
// buttons carry their bit in data-touch).
enum TouchButton : std::uint32_t { kTouchLeft = 1, kTouchRight = 2, kTouchJump = 4, kTouchFire = 8 };

class Page final {
public:
    Page() {
        session_.AddFeature(timer_);
        session_.AddFeature(keeper_);
        session_.AddFeature(ghost_);
        session_.AddFeature(sound_);
        keeper_.FeedGhost(ghost_);
    }
    Session& session() { return session_; }
    const RunTimer& timer() const { return timer_; }
    RecordKeeper& records() { return keeper_; }
    Ghost& ghost() { return ghost_; }
    PageSound& sound() { return sound_; }
    // The records in the browser's storage: the script puts in what it has,
    // then loads them.
    PageStore& store() { return store_; }
    void LoadRecords() { keeper_.Load(store_); }
    const Game& game() const { return session_.game(); }

    // Runs what is due at `nowMs`, the page's performance.now().
    int Advance(double nowMs) { return session_.Advance(Nanoseconds(nowMs)); }
    const Frame& Compose(double nowMs) { return session_.Compose(Nanoseconds(nowMs)); }
    void SetHidden(bool hidden) { session_.SetHeld(Hold::Hidden, hidden); }
    void SetMenuOpen(bool open) { session_.SetHeld(Hold::Menu, open); }

    // Pads by the "standard" layout (bit i of `pressedButtons` is button i)
    // and the left stick's x; the touch buttons held by any finger.
    void SetPad(int pad, std::uint32_t pressedButtons, double leftStickX);
    void SetTouch(std::uint32_t heldButtons);

    // The player's settings, as the page keeps them in its storage (the
    // settings file's text). Reading one gives the defaults for what is
    // wrong and says what in `problem`.
    void LoadSettings(std::string_view text, std::string& problem);
    // One setting changed, as a line of that text; false when it is refused.
    bool ChangeSetting(std::string_view line);
    // A key for an action; the refusal when it cannot be had.
    bool BindKey(Action action, int slot, std::string_view key, std::string& refusal);
    void ClearSecondKey(Action action);
    void RestoreDefaults();
    const Settings& settings() const { return settings_; }
    // The player's key `name` went down or up: its action, if it has one.
    // Returns whether the key is one of the game's.
    bool Key(std::string_view name, bool down, bool repeat);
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
    void Use(const Settings& settings);

    Session session_;
    Settings settings_;
    RunTimer timer_;
    RecordKeeper keeper_{session_, timer_};
    Ghost ghost_{session_};
    PageSound sound_;
    PageStore store_;
};

}  // namespace hopwick
