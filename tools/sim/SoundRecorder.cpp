#include "tools/sim/SoundRecorder.h"

#include <ostream>

namespace hopwick::sim {

namespace {

// Effects play out within this much after the script's last step.
constexpr std::size_t kLongestTailTicks = 64 * 10;

}  // namespace

void SoundRecorder::Started(const Game& game) {
    // Every sound from the first tick on, so that the same script always
    // sounds the same.
    if (recordSamples_) bank_.RenderAll();
    sound_.emplace(mixer_, game);
}

void SoundRecorder::Stepped(const Game& game, bool tick, std::ostream& out) {
    const audio::Cues cues = sound_->Step(game, tick ? audio::StepKind::Tick : audio::StepKind::Input);
    cues.ForEach([&](audio::Cue cue) {
        if (printCues_) out << "sound " << audio::CueName(cue) << '\n';
        endJingle_ = endJingle_ || audio::EndsTheGame(cue);
    });
    ended_ = game.Ended();
    if (tick) MixTicks(1);
}

const audio::Samples& SoundRecorder::Finish() {
    if (!recordSamples_) return samples_;
    // After an exit without a jingle, nothing more sounds.
    for (std::size_t n = 0; n < kLongestTailTicks; ++n) {
        const bool sounding = ended_ ? endJingle_ && !mixer_.Finished() : mixer_.EffectsPlaying();
        if (!sounding) break;
        MixTicks(1);
    }
    return samples_;
}

void SoundRecorder::MixTicks(std::size_t ticks) {
    if (!recordSamples_) return;
    const std::size_t start = samples_.size();
    samples_.resize(start + ticks * kSamplesPerTick);
    mixer_.Mix(std::span(samples_).subspan(start));
}

}  // namespace hopwick::sim
