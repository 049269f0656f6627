#pragma once

#include <cstdint>
#include <optional>

#include "audio/Cue.h"
#include "game/Game.h"

namespace hopwick::audio {

// A step of the game: one tick, or one input between ticks (a key, or a
// script's call or set).
enum class StepKind : std::uint8_t { Tick, Input };

// What the detector keeps of the game between steps.
struct GameView {
    explicit GameView(const Game& game);

    Scene scene;
    float visibleWidth;
    std::int16_t YSpeed;
    std::int16_t FireXSpeed;
    std::int16_t FireYSpeed;
    std::int16_t BossJumpHits;
    std::int16_t BossFireHits;
    int level;
    int lives;
    std::optional<PlayerForm> form;
    bool ended;
};

// The cues of a step, from the game before and after it: only what a
// player can see happen, so nothing for hidden or parked things.
Cues Detect(const GameView& before, const GameView& after, StepKind step);

// Finds the cues of each step of one game, as the session plays it: call
// Step after every tick and every input. A cue that a tick repeats from the
// tick before is given once.
class CueDetector {
public:
    explicit CueDetector(const Game& game) : last_(game) {}

    Cues Step(const Game& game, StepKind step);

private:
    GameView last_;
    Cues lastTick_;
};

}  // namespace hopwick::audio
