#pragma once

#include <optional>

#include "audio/GameSound.h"
#include "script/Simulator.h"

namespace hopwick::sim {

// hopwick-sim's --sounds and --wav: a `sound NAME` line for each cue where
// it happens, and the whole sound mixed as the desktop mixes it, one tick's
// worth of samples after each tick.
class SoundRecorder final : public StepObserver {
public:
    SoundRecorder(bool printCues, bool recordSamples) : printCues_(printCues), recordSamples_(recordSamples) {}

    void Started(const Game& game) override;
    void Stepped(const Game& game, bool tick, std::ostream& out) override;

    // The samples so far, and then what still sounds: the last effects, or
    // after the end of the game its jingle.
    const audio::Samples& Finish();

    // The window's tick is 15.625 ms, 64 a second.
    static constexpr std::size_t kSamplesPerTick = audio::kSampleRate / 64;

private:
    void MixTicks(std::size_t ticks);

    bool printCues_;
    bool recordSamples_;
    audio::SoundBank bank_;
    audio::Mixer mixer_{bank_};
    std::optional<audio::GameSound> sound_;
    bool ended_ = false;
    bool endJingle_ = false;
    audio::Samples samples_;
};

}  // namespace hopwick::sim
