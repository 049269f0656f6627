#include "web/Page.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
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

Page::Page() {
    auto sound = std::make_unique<PageSound>();
    sound_ = sound.get();
    controller_.UseSound(std::move(sound));
}

std::int64_t Page::Nanoseconds(double ms) { return std::llround(ms * 1e6); }

void Page::SetPad(int pad, std::uint32_t pressedButtons, double leftStickX) {
    if (pad < 0 || pad >= kTouchPad) return;
    session().SetPad(pad, StandardPad(pressedButtons, leftStickX));
}

void Page::SetTouch(std::uint32_t heldButtons) { session().SetPad(kTouchPad, TouchPad(heldButtons)); }

bool Page::AcceptsReplayOf(double bytes) {
    if (bytes <= kMostReplayBytes) return true;
    std::array<char, 512> text{};  // room for any double's digits
    std::snprintf(text.data(), text.size(),
                  "This file is %.1f MB: the page plays replays of up to %d MB "
                  "(an hour's play records well under 1 MB).",
                  bytes / (1024 * 1024), static_cast<int>(kMostReplayBytes / (1024 * 1024)));
    session().Notice("Replay", text.data());
    return false;
}

void Page::LoadSettings(std::string_view text, std::string& problem) {
    controller_.UseSettings(ParseSettings(text, problem));
}

std::string Page::Status() const {
    const Game& game = controller_.session().game();
    std::string status = game.Form1.Caption + ". ";
    if (const int lives = game.LivesLeft(); lives >= 0) status += "Lives: " + std::to_string(lives) + ". ";
    return status + "Score: " + game.scene.scoreLabel.Caption + ".";
}

bool Page::PlayReplay(std::string_view script) {
    if (!AcceptsReplayOf(static_cast<double>(script.size()))) return false;
    return controller_.PlayReplay(script, "Replay", ReplayEnd::BackToGame);
}

}  // namespace hopwick
