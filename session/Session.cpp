#include "session/Session.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>
#include <variant>

#include "script/Run.h"
#include "script/Simulator.h"

namespace hopwick {

namespace {

constexpr std::string_view kVersion = HOPWICK_VERSION;

// A replay's box stays open a second at the game's own pace.
constexpr std::int64_t kReplayBoxNs = 1'000'000'000;

// A replay runs ticks on the schedule's moments but never drops one: a
// replay that fell behind runs at most two steps' worth at once and then
// slows down.
TickSchedule ReplaySchedule(double speed) {
    const auto mostAtOnce = static_cast<std::int64_t>(2 * std::ceil(speed));
    return TickSchedule(speed, std::max(TickSchedule::kMostCatchUp, mostAtOnce));
}

}  // namespace

bool IsGameSpeed(int percent) { return percent == 100 || percent == 75 || percent == 50; }

Session::Session(WindowTopSource windowTop) : windowTopSource_(std::move(windowTop)) { StartGame(); }

Session::~Session() = default;

void Session::NewGame() {
    // The file has this game to its end, as an exit leaves it.
    if (fileRecorder_ != nullptr) {
        fileRecorder_->Finish(*game_);
        fileRecorder_ = nullptr;
    }
    StartGame();
}

void Session::StartGame() {
    boxes_.clear();
    ++boxSerial_;
    game_.emplace(static_cast<Platform&>(*this));
    schedule_ = TickSchedule(static_cast<double>(speedPercent_) / kFullSpeed);
    motion_ = {};
    scriptTop_ = 0;
    playback_.reset();
    replayStopped_ = false;
    assisted_ = false;
    script_.Clear();
    expected_.Clear();
    recorder_.emplace(script_, expected_, kVersion, std::time(nullptr));
    ticked_ = false;
    if (speedPercent_ != kFullSpeed) NoteSpeed();
    // A new game is the player's act: it starts at once.
    holds_ &= ~static_cast<unsigned>(Hold::Pause);
    // The merger lives on: whatever is still held from the last game plays
    // only once pressed again.
    game_->Start();
    for (SessionFeature* feature : features_) feature->GameStarted(*game_);
    Settle();
}

void Session::AddFeature(SessionFeature& feature) {
    features_.push_back(&feature);
    feature.GameStarted(*game_);
    feature.HeldChanged(!Ticking());
}

bool Session::UnderWay() const { return ticked_ && !game_->Ended() && !Replaying(); }

bool Session::Ticking() const { return Playing() && !Held() && !ReplayOver(); }

int Session::Advance(std::int64_t nowNs) {
    nowNs_ = nowNs;
    if (!boxes_.empty() && boxes_.front().byReplay && !Paused() && nowNs - boxShownNs_ >= replayBoxNs_) CloseBox();
    if (!Ticking()) return 0;
    std::int64_t due = schedule_.Due(nowNs);
    int received = 0;
    while (Playing() && !ReplayOver()) {
        const std::optional<sim::Input> input = NextInput(due);
        if (!input) break;
        Receive(*input);
        ++received;
    }
    Settle();
    return received;
}

// A tick while one of the `due` ticks is left; in a replay the script's
// inputs, those between its ticks as soon as the tick before them has run.
std::optional<sim::Input> Session::NextInput(std::int64_t& due) {
    if (!playback_ || playback_->NextIsTick()) {
        if (due == 0) return std::nullopt;
        --due;
    }
    return playback_ ? playback_->Next() : sim::Input{sim::Tick{}};
}

std::optional<std::int64_t> Session::NextWakeNs() const {
    if (!boxes_.empty() && boxes_.front().byReplay && !Paused()) return boxShownNs_ + replayBoxNs_;
    if (!Ticking()) return std::nullopt;
    return schedule_.started() ? schedule_.NextDueNs() : nowNs_;
}

const Frame& Session::Compose(std::int64_t nowNs) {
    const double between = Ticking() ? schedule_.SinceLastTick(nowNs) : 1;
    ComposeFrame(*game_, motion_, between, frame_);
    for (SessionFeature* feature : features_) feature->Composed(*game_, frame_);
    return frame_;
}

void Session::SetHeld(Hold hold, bool held) {
    if (hold == Hold::Hidden && held && pauseOnFocusLoss_ && focused_ && Ticking() && !Replaying()) {
        holds_ |= static_cast<unsigned>(Hold::Pause);
    }
    const auto bit = static_cast<unsigned>(hold);
    holds_ = held ? holds_ | bit : holds_ & ~bit;
    Settle();
}

void Session::TogglePause() { SetPaused(!Paused()); }

void Session::SetPaused(bool paused) {
    if (paused && (game_->Ended() || ReplayOver())) return;
    // A replay's box waits out its second after the pause.
    if (!paused && Paused()) boxShownNs_ = nowNs_;
    SetHeld(Hold::Pause, paused);
}

void Session::SetSpeed(int percent) {
    if (!IsGameSpeed(percent) || percent == speedPercent_) return;
    speedPercent_ = percent;
    if (Replaying()) return;
    schedule_ = TickSchedule(static_cast<double>(percent) / kFullSpeed);
    NoteSpeed();
}

// A comment where the change happens: the simulator has no pace, and the
// ticks are the same.
void Session::NoteSpeed() {
    const std::string note = "# speed " + std::to_string(speedPercent_) + " %";
    recorder_->Note(note);
    if (fileRecorder_ != nullptr) fileRecorder_->Note(note);
}

void Session::KeyDown(int code) {
    Deliver(input_.KeyDown(code));
    Settle();
}

void Session::KeyUp(int code) {
    Deliver(input_.KeyUp(code));
    Settle();
}

// A pad's pause button pauses and resumes as it goes down, whoever has the
// keyboard; its other buttons play as the player chose.
void Session::SetPad(int pad, const PadState& state) {
    const bool pause = HoldsAny(state, padButtons_.pause);
    bool& wasDown = padPause_[pad];
    const bool pressed = pause && !wasDown;
    wasDown = pause;
    Deliver(input_.SetPad(pad, state, padCodes_));
    if (pressed && focused_ && !Replaying()) TogglePause();
    Settle();
}

void Session::SetPadButtons(const PadButtons& buttons) {
    padButtons_ = buttons;
    padCodes_ = PadCodesFor(buttons);
}

void Session::SetFocus(bool focused) {
    if (!focused && focused_ && pauseOnFocusLoss_ && Ticking() && !Replaying()) {
        holds_ |= static_cast<unsigned>(Hold::Pause);
    }
    focused_ = focused;
    Settle();
}

bool Session::Available(MenuCommand /*command*/) const { return !Replaying(); }

void Session::Command(MenuCommand command) {
    if (!Available(command) || !boxes_.empty() || game_->Ended()) return;
    const char* procedure = command == MenuCommand::Exit       ? "mnuExit_Click"
                            : command == MenuCommand::HowToPlay ? "mnuHTP_Click"
                                                                : "mnuAbout_Click";
    Receive(sim::Call{&sim::ProcedureNamed(procedure)});
    Settle();
}

void Session::CloseBox() {
    if (boxes_.empty()) return;
    boxes_.pop_front();
    ++boxSerial_;
    boxShownNs_ = nowNs_;
    Settle();
}

void Session::Notice(std::string_view title, std::string_view text) {
    PushBox(title, text, false);
    Settle();
}

void Session::PushBox(std::string_view title, std::string_view text, bool byReplay) {
    if (boxes_.empty()) {
        ++boxSerial_;
        boxShownNs_ = nowNs_;
    }
    boxes_.push_back({std::string(title), std::string(text), byReplay});
}

void Session::DropReplayBoxes() {
    const bool front = !boxes_.empty() && boxes_.front().byReplay;
    std::erase_if(boxes_, [](const Message& box) { return box.byReplay; });
    if (front) {
        ++boxSerial_;
        boxShownNs_ = nowNs_;
    }
}

void Session::MarkAssisted() {
    if (assisted_) return;
    assisted_ = true;
    recorder_->Note(sim::kAssistedMark);
    if (fileRecorder_ != nullptr) fileRecorder_->Note(sim::kAssistedMark);
}

std::string Session::Recording() {
    recorder_->Flush();
    return game_->Ended() ? script_.text() : script_.text() + "dump\n";
}

bool Session::PlayReplay(std::string_view script, double speed, std::string& error) {
    std::optional<sim::Playback> playback = sim::Playback::Read(script, error);
    if (!playback) return false;
    PlayReplay(std::move(*playback), speed);
    return true;
}

void Session::PlayReplay(sim::Playback playback, double speed) {
    // What is held now is let go in the game that had it, not in the replay.
    if (input_.focused()) Deliver(input_.LoseFocus());
    StartGame();
    playback_ = std::move(playback);
    schedule_ = ReplaySchedule(speed);
    replayBoxNs_ = std::llround(static_cast<double>(kReplayBoxNs) / speed);
    Settle();
}

void Session::EndReplay() {
    if (!Replaying() || ReplayOver()) return;
    replayStopped_ = true;
    DropReplayBoxes();
    Settle();
}

bool Session::ReplayOver() const { return playback_ && (replayStopped_ || playback_->Done()) && !game_->Ended(); }

void Session::ShowMessage(std::string_view title, std::string_view text) {
    recorder_->Message(title, text);
    if (fileRecorder_ != nullptr) fileRecorder_->Message(title, text);
    PushBox(title, text, Replaying());
}

void Session::EndProgram() {
    recorder_->End();
    if (fileRecorder_ != nullptr) fileRecorder_->End();
}

float Session::WindowTop() const {
    if (Replaying()) return scriptTop_;
    return windowTopSource_ ? windowTopSource_() : 0;
}

// Key events go to the game one by one, between ticks; none after the end.
void Session::Deliver(const KeyEvents& events) {
    for (const KeyEvent& key : events) {
        if (game_->Ended()) return;
        if (key.down) Receive(sim::KeyDown{key.code});
        else Receive(sim::KeyUp{key.code});
    }
}

// Every input reaches the game here, recorded before it runs so that its
// boxes and its end follow it in the recording.
void Session::Receive(const sim::Input& input) {
    // A tick at a slower pace makes the run assisted, said before the tick.
    if (std::holds_alternative<sim::Tick>(input) && !Replaying() && speedPercent_ != kFullSpeed) MarkAssisted();
    const float top = WindowTop();
    recorder_->Record(input, top);
    if (fileRecorder_ != nullptr) fileRecorder_->Record(input, top);
    for (SessionFeature* feature : features_) feature->BeforeInput(input, *game_);
    // Only a replay's script sets the window top.
    if (!std::holds_alternative<sim::Tick>(input)) {
        sim::Apply(input, *game_, scriptTop_);
    } else {
        ++tickCount_;
        ticked_ = true;
        motion_.TickStarts(*game_);
        sim::Apply(input, *game_, scriptTop_);
        motion_.TickEnded(*game_);
    }
    for (SessionFeature* feature : features_) feature->AfterInput(input, *game_);
}

// After anything that may have opened or closed a box, held the game or
// ended it: who has the keys, and whether ticks run.
void Session::Settle() {
    SyncFocus();
    SyncTicking();
}

// Keys and pads play only while the front end has the keyboard, nothing
// holds the game, no box is open and no replay plays. When that ends the
// releases of what is held will not come, so the player has let go.
void Session::SyncFocus() {
    const bool focused = focused_ && Playing() && !Held() && !Replaying();
    if (focused == input_.focused()) return;
    if (focused) input_.RegainFocus();
    else Deliver(input_.LoseFocus());
}

// Time without ticks is not made up for afterwards; features hear when the
// game is held and let go.
void Session::SyncTicking() {
    const bool ticking = Ticking();
    if (ticking == wasTicking_) return;
    wasTicking_ = ticking;
    if (!ticking) schedule_.Restart();
    for (SessionFeature* feature : features_) feature->HeldChanged(!ticking);
}

}  // namespace hopwick
