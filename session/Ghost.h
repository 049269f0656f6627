#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/Game.h"
#include "script/QuietPlatform.h"
#include "session/Playback.h"
#include "session/Session.h"

namespace hopwick {

// The ghost of a run: while a game is played (not watched), that run's
// script plays in a second game of its own, one tick for each of the
// player's, so that a frame can show where its player stood at this tick.
// It takes no part in the game.
class Ghost final : public SessionFeature {
public:
    explicit Ghost(const Session& session) : session_(session) {}
    Ghost(const Ghost&) = delete;
    Ghost& operator=(const Ghost&) = delete;

    // Races `script` from the next game on (from this one if it has not
    // begun), whatever the records say
    // (hopwick --ghost, the page's ?ghost=). False, with the reader's error,
    // for a script that cannot be read.
    bool Race(const std::string& script, std::string& error);
    void Race(sim::Playback run);
    // The fastest win's run, raced unless a script was chosen (from this
    // game on if it has not begun).
    void Follow(const std::string& script);
    bool HasRun() const { return run_.has_value(); }

    // The ghost's game at the player's tick, while there is one to show:
    // a game is played, the session lets ghosts show, and the run is not over.
    const Game* Shown() const;

    void GameStarted(const Game& game) override;
    void AfterInput(const sim::Input& input, const Game& game) override;
    void Composed(const Game& game, Frame& frame) override;

private:

    void Step();
    void Begin();
    void CatchUp();

    const Session& session_;
    std::optional<sim::Playback> run_;
    bool chosen_ = false;
    std::uint64_t ticks_ = 0;  // the player's game's, as far as it got
    // Boxes of the ghost's game go nowhere.
    sim::QuietPlatform platform_;
    std::optional<Game> game_;
    std::optional<sim::Playback> playing_;
};

}  // namespace hopwick
