#include "web/PageSound.h"

#include <variant>

namespace hopwick {

void PageSound::GameStarted(const Game& game) {
    detector_.emplace(game);
    cues_ = {};
    tune_ = audio::TuneForLevel(game.CurrentLevel());
    over_ = false;
    ++games_;
}

void PageSound::AfterInput(const sim::Input& input, const Game& game) {
    if (!detector_ || over_) return;
    const auto step = std::holds_alternative<sim::Tick>(input) ? audio::StepKind::Tick : audio::StepKind::Input;
    const audio::Cues cues = detector_->Step(game, step);
    cues.ForEach([this](audio::Cue cue) {
        cues_.Add(cue);
        over_ = over_ || audio::EndsTheGame(cue);
    });
    tune_ = over_ || game.Ended() ? std::nullopt : audio::TuneForLevel(game.CurrentLevel());
}

std::uint32_t PageSound::TakeCues() {
    std::uint32_t bits = 0;
    cues_.ForEach([&bits](audio::Cue cue) { bits |= 1u << static_cast<unsigned>(cue); });
    cues_ = {};
    return bits;
}

const audio::Samples& PageSound::Sound(int index) {
    static const audio::Samples kNone;
    if (index < 0 || index >= kSoundCount) return kNone;
    std::optional<audio::Samples>& sound = sounds_[static_cast<std::size_t>(index)];
    if (!sound) {
        const int tune = index - kTuneSamples;
        sound = tune < 0 ? audio::Render(audio::SoundOf(static_cast<audio::Cue>(index)))
                         : audio::RenderScore(audio::ScoreOf(static_cast<audio::Tune>(tune)));
    }
    return *sound;
}

}  // namespace hopwick
