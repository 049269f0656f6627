/*
 * Passes each session sound change to the SDL output's mixer, and renders the sound bank on a
 * thread of its own.
 */
#include "ui/WindowSound.h"

namespace hopwick {

WindowSound::WindowSound()
    : feature_([this](const SessionSound::Change& change) { output_.WithMixer(change); }),
      rendering_([this] { bank_.RenderAll(); }) {}

// Joining here, before any member is destroyed, ends the rendering thread while the bank it
// renders still exists.
WindowSound::~WindowSound() { rendering_.join(); }

}  // namespace hopwick
