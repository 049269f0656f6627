#include "web/Page.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "input/PadState.h"

namespace hopwick {

namespace {

// The touch buttons play as one more pad, so that a finger, a key and a pad
// button holding the same code let go of it together. Browser pads are
// numbered from 0 up; this id is far above them.
constexpr int kTouchPad = 1 << 16;

PadState TouchPad(std::uint32_t held) {
    PadState state;
    state.Set(PadControl::DpadLeft, (held & kTouchLeft) != 0);
    state.Set(PadControl::DpadRight, (held & kTouchRight) != 0);
    state.Set(PadControl::South, (held & kTouchJump) != 0);
    state.Set(PadControl::West, (held & kTouchFire) != 0);
    return state;
}

}  // namespace

std::int64_t Page::Nanoseconds(double ms) { return std::llround(ms * 1e6); }

void Page::SetPad(int pad, std::uint32_t pressedButtons, double leftStickX) {
    if (pad < 0 || pad >= kTouchPad) return;
    session_.SetPad(pad, StandardPad(pressedButtons, leftStickX));
}

void Page::SetTouch(std::uint32_t heldButtons) { session_.SetPad(kTouchPad, TouchPad(heldButtons)); }

bool Page::AcceptsReplayOf(double bytes) {
    if (bytes <= kMostReplayBytes) return true;
    std::array<char, 512> text{};  // room for any double's digits
    std::snprintf(text.data(), text.size(),
                  "This file is %.1f MB: the page plays replays of up to %d MB "
                  "(an hour's play records well under 1 MB).",
                  bytes / (1024 * 1024), static_cast<int>(kMostReplayBytes / (1024 * 1024)));
    session_.Notice("Replay", text.data());
    return false;
}

void Page::Use(const Settings& settings) {
    settings_ = settings;
    ApplySettings(settings_, session_);
}

void Page::LoadSettings(std::string_view text, std::string& problem) { Use(ParseSettings(text, problem)); }

bool Page::ChangeSetting(std::string_view line) {
    std::string problem;
    const Settings changed = ParseSettings(SerialiseSettings(settings_) + std::string(line) + "\n", problem);
    if (!problem.empty()) return false;
    Use(changed);
    return true;
}

bool Page::BindKey(Action action, int slot, std::string_view key, std::string& refusal) {
    Settings changed = settings_;
    if (!changed.BindKey(action, slot, key, refusal)) return false;
    Use(changed);
    return true;
}

void Page::ClearSecondKey(Action action) {
    Settings changed = settings_;
    changed.ClearSecondKey(action);
    Use(changed);
}

void Page::RestoreDefaults() { Use(Settings{}); }

bool Page::Key(std::string_view name, bool down, bool repeat) {
    const std::optional<Action> action = settings_.ActionFor(name);
    if (!action) return false;
    if (*action == Action::Pause) {
        if (down && !repeat) session_.TogglePause();
    } else if (down) {
        session_.KeyDown(ActionCode(*action));
    } else {
        session_.KeyUp(ActionCode(*action));
    }
    return true;
}

std::string Page::Status() const {
    const Game& game = session_.game();
    std::string status = game.Form1.Caption + ". ";
    if (const int lives = game.LivesLeft(); lives >= 0) status += "Lives: " + std::to_string(lives) + ". ";
    return status + "Score: " + game.scene.scoreLabel.Caption + ".";
}

bool Page::PlayReplay(std::string_view script) {
    if (!AcceptsReplayOf(static_cast<double>(script.size()))) return false;
    std::string error;
    if (session_.PlayReplay(script, 1, error)) return true;
    session_.Notice("Replay", error);
    return false;
}

}  // namespace hopwick
