/*
 * Joins the cue detector to the mixer for one game: each step's cues play at once, an ended game
 * holds the mixer so that only the end jingle sounds, and the tune follows the current level until
 * the game ends.
 */
#include "audio/GameSound.h"

namespace hopwick::audio {

GameSound::GameSound(Mixer& mixer, const Game& game) : mixer_(mixer), detector_(game) {
    mixer_.Reset();
    FollowLevel(game);
}

Cues GameSound::Step(const Game& game, StepKind step) {
    const Cues cues = detector_.Step(game, step);
    mixer_.Play(cues);
    if (game.Ended()) mixer_.SetHeld(true);
    FollowLevel(game);
    return cues;
}

void GameSound::FollowLevel(const Game& game) {
    if (!game.Ended()) mixer_.SetTune(TuneForLevel(game.CurrentLevel()));
}

}  // namespace hopwick::audio
