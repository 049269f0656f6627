#include "web/Page.h"

#include <cmath>
#include <sstream>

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
    std::ostringstream text;
    text.precision(1);
    text << std::fixed << "This file is " << bytes / (1024 * 1024) << " MB: the page plays replays of up to "
         << static_cast<int>(kMostReplayBytes / (1024 * 1024)) << " MB (an hour's play records well under 1 MB).";
    session_.Notice("Replay", text.str());
    return false;
}

bool Page::PlayReplay(std::string_view script) {
    if (!AcceptsReplayOf(static_cast<double>(script.size()))) return false;
    std::string error;
    if (session_.PlayReplay(script, 1, error)) return true;
    session_.Notice("Replay", error);
    return false;
}

}  // namespace hopwick
