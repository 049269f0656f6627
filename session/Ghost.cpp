#include "session/Ghost.h"

#include <variant>

#include "script/Simulator.h"

namespace hopwick {

bool Ghost::Race(const std::string& script, std::string& error) {
    std::optional<sim::Playback> run = sim::Playback::Read(script, error);
    if (!run) return false;
    Race(std::move(*run));
    return true;
}

void Ghost::Race(sim::Playback run) {
    run_ = std::move(run);
    chosen_ = true;
    game_.reset();
    CatchUp();
}

void Ghost::Follow(const std::string& script) {
    if (chosen_) return;
    std::string error;
    std::optional<sim::Playback> run = sim::Playback::Read(script, error);
    if (!run) return;
    run_ = std::move(run);
    CatchUp();
}

// A game under way without a run to race (the records load once the window
// shows) races the new run from the tick it has reached.
void Ghost::CatchUp() {
    if (ticks_ == 0) game_.reset();
    if (game_ || session_.game().Ended()) return;
    Begin();
    for (std::uint64_t tick = 0; tick < ticks_ && game_; ++tick) Step();
}

void Ghost::Composed(const Game& game, Frame& frame) {
    if (const Game* ghost = Shown()) AddGhost(game, *ghost, frame);
}

const Game* Ghost::Shown() const {
    if (!game_ || game_->Ended() || session_.Replaying() || !session_.GhostEnabled()) return nullptr;
    return &*game_;
}

void Ghost::GameStarted(const Game& /*game*/) {
    ticks_ = 0;
    Begin();
}

void Ghost::Begin() {
    game_.reset();
    playing_.reset();
    if (!run_) return;
    platform_.top = 0;
    game_.emplace(platform_);
    game_->Start();
    playing_ = *run_;
}

void Ghost::AfterInput(const sim::Input& input, const Game& /*game*/) {
    if (!std::holds_alternative<sim::Tick>(input) || session_.Replaying()) return;
    ++ticks_;
    if (game_) Step();
}

// The run's inputs up to and including its next tick.
void Ghost::Step() {
    while (!game_->Ended()) {
        const bool tick = playing_->NextIsTick();
        const std::optional<sim::Input> input = playing_->Next();
        if (!input) {
            game_.reset();  // the run is over: its player is gone
            return;
        }
        sim::Apply(*input, *game_, platform_.top);
        if (tick) return;
    }
}

}  // namespace hopwick
