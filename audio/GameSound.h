#pragma once

#include "audio/CueDetector.h"
#include "audio/Mixer.h"

namespace hopwick::audio {

// The sound of one game, as a session plays it: made when the game starts
// (it resets the mixer), then Step after every tick and every input. The
// step's cues go to the mixer in that step, the music follows the level,
// and once the game has ended only its end jingle is heard. Holds for
// boxes, menus and pauses stay the session's.
class GameSound {
public:
    GameSound(Mixer& mixer, const Game& game);

    Cues Step(const Game& game, StepKind step);

private:
    void FollowLevel(const Game& game);

    Mixer& mixer_;
    CueDetector detector_;
};

}  // namespace hopwick::audio
