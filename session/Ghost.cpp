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
    StartIfNotBegun();
}

void Ghost::Follow(const std::string& script) {
    if (chosen_) return;
    std::string error;
    std::optional<sim::Playback> run = sim::Playback::Read(script, error);
    if (!run) return;
    run_ = std::move(run);
    StartIfNotBegun();
}

// A game not yet begun races the new run too.
void Ghost::StartIfNotBegun() {
    if (session_.tickCount() == 0) GameStarted(session_.game());
}

void Ghost::Composed(const Game& game, Frame& frame) {
    if (const Game* ghost = Shown()) AddGhost(game, *ghost, frame);
}

const Game* Ghost::Shown() const {
    if (!game_ || game_->Ended() || session_.Replaying() || !session_.GhostEnabled()) return nullptr;
    return &*game_;
}

void Ghost::GameStarted(const Game& /*game*/) {
    game_.reset();
    playing_.reset();
    if (!run_) return;
    platform_.top = 0;
    game_.emplace(platform_);
    game_->Start();
    playing_ = *run_;
}

void Ghost::AfterInput(const sim::Input& input, const Game& /*game*/) {
    if (std::holds_alternative<sim::Tick>(input) && game_ && !session_.Replaying()) Step();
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
