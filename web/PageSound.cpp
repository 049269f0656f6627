/*
 * Turns each game step into what the page plays. GameStarted resets the detector, the pending
 * cues, the tune and the end flag; AfterInput adds each step's cues to cues_ and follows the
 * level's tune. The page drains these through TakeCues and TakeSilence. Once a cue that ends the
 * game arrives, only such cues are kept and over_ blocks any further cue or tune until the next
 * GameStarted. Sound renders each effect or tune on its first request and keeps it in sounds_.
 */
#include "web/PageSound.h"

#include <variant>

namespace hopwick {

void PageSound::GameStarted(const Game& game) {
    detector_.emplace(game);
    cues_ = {};
    tune_ = audio::TuneForLevel(game.CurrentLevel());
    over_ = false;
    silence_ = true;
}

void PageSound::AfterInput(const sim::Input& input, const Game& game) {
    if (!detector_ || over_) return;
    // The detector is told whether the step was a clock tick or any other input.
    const auto step = std::holds_alternative<sim::Tick>(input) ? audio::StepKind::Tick : audio::StepKind::Input;
    const audio::Cues cues = detector_->Step(game, step);
    audio::Cues ends;
    cues.ForEach([&ends](audio::Cue cue) {
        if (audio::EndsTheGame(cue)) ends.Add(cue);
    });
    if (!ends.Empty()) {
        // The jingle alone: what else its step cued waits under the box on
        // the desktop, for ever.
        cues_ = ends;
        over_ = true;
        silence_ = true;
    } else {
        cues.ForEach([this](audio::Cue cue) { cues_.Add(cue); });
    }
    tune_ = over_ || game.Ended() ? std::nullopt : audio::TuneForLevel(game.CurrentLevel());
}

std::uint32_t PageSound::TakeCues() {
    std::uint32_t bits = 0;
    // Cue n sets bit n, so cue 3 gives 8; several cues since the last call are ORed together.
    cues_.ForEach([&bits](audio::Cue cue) { bits |= 1u << static_cast<unsigned>(cue); });
    cues_ = {};
    return bits;
}

bool PageSound::TakeSilence() {
    const bool silence = silence_;
    silence_ = false;
    return silence;
}

const audio::Samples& PageSound::Sound(int index) {
    static const audio::Samples kNone;
    // Any index outside the effects and the tunes gets one shared, default-constructed Samples.
    if (index < 0 || index >= kSoundCount) return kNone;
    std::optional<audio::Samples>& sound = sounds_[static_cast<std::size_t>(index)];
    if (!sound) {
        // Indices below kTuneSamples are effects; index kTuneSamples + 1, for example, gives tune
        // 1 and renders its score.
        const int tune = index - kTuneSamples;
        sound = tune < 0 ? audio::Render(audio::SoundOf(static_cast<audio::Cue>(index)))
                         : audio::RenderScore(audio::ScoreOf(static_cast<audio::Tune>(tune)));
    }
    return *sound;
}

}  // namespace hopwick
