/*
 * Bridges session hooks to the audio side. Every mixer change and every game step runs inside
 * withMixer_, under whatever lock the front end holds there. Each game start builds a fresh
 * GameSound.
 */
#include "session/SessionSound.h"

#include <variant>

namespace hopwick {

void SessionSound::Follow(bool muted, int effectsVolume, int musicVolume) {
    muted_ = muted;
    withMixer_([=](audio::Mixer& mixer) {
        mixer.SetMuted(muted);
        mixer.SetEffectsVolume(effectsVolume);
        mixer.SetMusicVolume(musicVolume);
    });
}

void SessionSound::GameStarted(const Game& game) {
    withMixer_([&](audio::Mixer& mixer) { sound_.emplace(mixer, game); });
}

// Nothing plays until a GameStarted has built sound_; a tick steps differently from any other
// input.
void SessionSound::AfterInput(const sim::Input& input, const Game& game) {
    if (!sound_) return;
    const audio::StepKind kind = std::holds_alternative<sim::Tick>(input) ? audio::StepKind::Tick : audio::StepKind::Input;
    withMixer_([&](audio::Mixer&) { sound_->Step(game, kind); });
}

void SessionSound::HeldChanged(bool held) {
    withMixer_([held](audio::Mixer& mixer) { mixer.SetHeld(held); });
}

}  // namespace hopwick
