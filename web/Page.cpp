#include "web/Page.h"

#include <algorithm>
#include <cmath>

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

std::int64_t TickSchedule::Due(std::int64_t nowMicroseconds) {
    if (!started_) {
        started_ = true;
        start_ = nowMicroseconds;
        ticksRun_ = 0;
    }
    // Tick k is due at start + k ticks; a clock that steps back runs none.
    const std::int64_t elapsed = nowMicroseconds - start_;
    if (elapsed < 0) return 0;
    std::int64_t due = elapsed / kTickMicroseconds + 1 - ticksRun_;
    if (due > kMostCatchUp) {
        ticksRun_ += due - kMostCatchUp;
        due = kMostCatchUp;
    }
    if (due < 0) due = 0;
    ticksRun_ += due;
    return due;
}

double TickSchedule::SinceLastTick(std::int64_t nowMicroseconds) const {
    if (!started_ || ticksRun_ == 0) return 1;
    const std::int64_t lastDue = start_ + (ticksRun_ - 1) * kTickMicroseconds;
    return std::clamp(static_cast<double>(nowMicroseconds - lastDue) / kTickMicroseconds, 0.0, 1.0);
}

Page::Page() { NewGame(); }

void Page::NewGame() {
    boxes_.clear();
    game_.emplace(*this);
    schedule_.Restart();
    motion_ = {};
    // The merger lives on: whatever is still held from the last game plays
    // only once pressed again.
    Run([this] { game_->Form_Load(); });
    SyncFocus();
}

template <typename Handler>
void Page::Run(Handler&& handler) {
    if (game_->Ended()) return;
    const std::size_t boxesBefore = boxes_.size();
    handler();
    // The game has had its answer (a box only has OK), and the box now has
    // the keyboard: what is held is let go, as when the window's keyboard
    // goes to a box.
    if (boxes_.size() != boxesBefore || game_->Ended()) SyncFocus();
}

int Page::Advance(double nowMs) {
    if (!Ticking()) return 0;
    const std::int64_t due = schedule_.Due(std::llround(nowMs * 1000.0));
    int run = 0;
    for (std::int64_t i = 0; i < due && Playing(); ++i) {
        Run([this] {
            motion_.TickStarts(*game_);
            game_->Timer1_Timer();
            motion_.TickEnded(*game_);
        });
        ++tickCount_;
        ++run;
    }
    return run;
}

void Page::SetHidden(bool hidden) {
    hidden_ = hidden;
    if (hidden) schedule_.Restart();
    SyncFocus();
}

void Page::KeyDown(int code) { Deliver(input_.KeyDown(code)); }

void Page::KeyUp(int code) { Deliver(input_.KeyUp(code)); }

void Page::SetPad(int pad, std::uint32_t pressedButtons, double leftStickX) {
    if (pad < 0 || pad >= kTouchPad) return;
    Deliver(input_.SetPad(pad, StandardPad(pressedButtons, leftStickX)));
}

void Page::SetTouch(std::uint32_t heldButtons) { Deliver(input_.SetPad(kTouchPad, TouchPad(heldButtons))); }

void Page::SetFocus(bool focused) {
    pageFocused_ = focused;
    SyncFocus();
}

void Page::Exit() {
    if (boxes_.empty()) Run([this] { game_->mnuExit_Click(); });
}

void Page::HowToPlay() {
    if (boxes_.empty()) Run([this] { game_->mnuHTP_Click(); });
}

void Page::About() {
    if (boxes_.empty()) Run([this] { game_->mnuAbout_Click(); });
}

void Page::CloseBox() {
    if (boxes_.empty()) return;
    boxes_.pop_front();
    if (!boxes_.empty()) return;
    schedule_.Restart();
    SyncFocus();
}

const Frame& Page::Compose(double nowMs) {
    const double between = Ticking() ? schedule_.SinceLastTick(std::llround(nowMs * 1000.0)) : 1;
    ComposeFrame(*game_, motion_, between, frame_);
    return frame_;
}

void Page::ShowMessage(std::string_view title, std::string_view text) {
    boxes_.push_back({std::string(title), std::string(text)});
}

// Key events go to the game one by one, between ticks; none after the end.
void Page::Deliver(const KeyEvents& events) {
    for (const KeyEvent& key : events) {
        if (game_->Ended()) return;
        if (key.down) game_->Form_KeyDown(key.code);
        else game_->Form_KeyUp(key.code);
    }
}

// Keys, pads and fingers play only while the page has the keyboard, is
// shown, and the game runs with no box open.
void Page::SyncFocus() {
    const bool focused = pageFocused_ && !hidden_ && Playing();
    if (focused == input_.focused()) return;
    if (focused) input_.RegainFocus();
    else Deliver(input_.LoseFocus());
}

}  // namespace hopwick
