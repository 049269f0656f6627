#include "web/Page.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>
#include <variant>

#include "input/PadState.h"
#include "sim/Simulator.h"

namespace hopwick {

namespace {

// The touch buttons play as one more pad, so that a finger, a key and a pad
// button holding the same code let go of it together. Browser pads are
// numbered from 0 up; this id is far above them.
constexpr int kTouchPad = 1 << 16;

constexpr std::string_view kVersion = HOPWICK_VERSION;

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
    windowTop_ = 0;
    playback_.reset();
    replayStopped_ = false;
    recorder_.reset();
    script_.str("");
    expected_.str("");
    recorder_.emplace(script_, expected_, kVersion, std::time(nullptr));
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
    std::int64_t due = schedule_.Due(std::llround(nowMs * 1000.0));
    int received = 0;
    while (Playing() && !ReplayOver()) {
        const std::optional<sim::Input> input = NextInput(due);
        if (!input) break;
        Run([&] { Receive(*input); });
        ++received;
    }
    return received;
}

// A tick while one of the `due` ticks is left; in a replay the script's
// inputs, those between its ticks as soon as the tick before them has run.
std::optional<sim::Input> Page::NextInput(std::int64_t& due) {
    if (!playback_ || playback_->NextIsTick()) {
        if (due == 0) return std::nullopt;
        --due;
    }
    return playback_ ? playback_->Next() : sim::Input{sim::Tick{}};
}

void Page::SetHidden(bool hidden) {
    hidden_ = hidden;
    if (hidden) schedule_.Restart();
    SyncFocus();
}

void Page::SetMenuOpen(bool open) {
    if (open == menuOpen_) return;
    menuOpen_ = open;
    // The time in the menu is not made up for.
    if (!open) schedule_.Restart();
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
    if (Replaying()) EndReplay();
    else CallFromMenu("mnuExit_Click");
}

void Page::HowToPlay() {
    if (!Replaying()) CallFromMenu("mnuHTP_Click");
}

void Page::About() {
    if (!Replaying()) CallFromMenu("mnuAbout_Click");
}

void Page::CallFromMenu(std::string_view procedure) {
    if (boxes_.empty()) Run([&] { Receive(sim::Call{&sim::ProcedureNamed(procedure)}); });
}

std::string Page::Recording() {
    recorder_->Flush();
    return game_->Ended() ? script_.str() : script_.str() + "dump\n";
}

bool Page::AcceptsReplayOf(double bytes) {
    if (bytes <= kMostReplayBytes) return true;
    std::ostringstream text;
    text.precision(1);
    text << std::fixed << "This file is " << bytes / (1024 * 1024) << " MB: the page plays replays of up to "
         << static_cast<int>(kMostReplayBytes / (1024 * 1024)) << " MB (an hour's play records well under 1 MB).";
    Notice("Replay", text.str());
    return false;
}

bool Page::PlayReplay(std::string_view script) {
    if (!AcceptsReplayOf(static_cast<double>(script.size()))) return false;
    std::istringstream in{std::string(script)};
    std::string error;
    std::optional<sim::Playback> playback = sim::Playback::Read(in, error);
    if (!playback) {
        Notice("Replay", error);
        return false;
    }
    // What is held now is let go in the game that had it, not in the replay.
    if (input_.focused()) Deliver(input_.LoseFocus());
    NewGame();
    playback_ = std::move(playback);
    SyncFocus();
    return true;
}

void Page::EndReplay() {
    if (!Replaying()) return;
    replayStopped_ = true;
    boxes_.clear();
    SyncFocus();
}

bool Page::ReplayOver() const {
    return playback_ && (replayStopped_ || playback_->Done()) && !game_->Ended();
}

void Page::Notice(std::string_view title, std::string_view text) {
    boxes_.push_back({std::string(title), std::string(text)});
    SyncFocus();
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
    MeasureOffsets(between);
    return frame_;
}

void Page::MeasureOffsets(double between) {
    offsets_.assign(frame_.ops.size() * 2, 0.0f);
    const Scene::ConstDrawList order = std::as_const(*game_).scene.DrawOrder();
    for (std::size_t i = 0; i < frame_.ops.size(); ++i) {
        const auto place = static_cast<std::size_t>(frame_.ops[i].object);
        if (frame_.ops[i].object == kSurfaceObject || place >= order.size()) continue;
        const SceneObject& object = *order[place];
        const std::optional<TickMotion::Twips> on = motion_.GlideAt(object, place, between);
        if (!on) continue;
        const PixelBox box = PixelRectAt(object, on->left, on->top);
        offsets_[2 * i] = static_cast<float>(on->left / kTwipsPerPixel - box.x);
        offsets_[2 * i + 1] = static_cast<float>(on->top / kTwipsPerPixel - box.y);
    }
}

void Page::ShowMessage(std::string_view title, std::string_view text) {
    recorder_->Message(title, text);
    boxes_.push_back({std::string(title), std::string(text)});
}

void Page::EndProgram() { recorder_->End(); }

// Key events go to the game one by one, between ticks; none after the end.
void Page::Deliver(const KeyEvents& events) {
    for (const KeyEvent& key : events) {
        if (game_->Ended()) return;
        if (key.down) Receive(sim::KeyDown{key.code});
        else Receive(sim::KeyUp{key.code});
    }
}

// Every input reaches the game here, recorded before it runs so that its
// boxes and its end follow it in the recording.
void Page::Receive(const sim::Input& input) {
    recorder_->Record(input, windowTop_);
    if (!std::holds_alternative<sim::Tick>(input)) {
        sim::Apply(input, *game_, windowTop_);
        return;
    }
    ++tickCount_;
    motion_.TickStarts(*game_);
    sim::Apply(input, *game_, windowTop_);
    motion_.TickEnded(*game_);
}

// Keys, pads and fingers play only while the page has the keyboard, is
// shown, and the game runs with no box or menu open.
void Page::SyncFocus() {
    const bool focused = pageFocused_ && !hidden_ && !menuOpen_ && Playing() && !Replaying();
    if (focused == input_.focused()) return;
    if (focused) input_.RegainFocus();
    else Deliver(input_.LoseFocus());
}

}  // namespace hopwick
