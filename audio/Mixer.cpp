/*
 * Mixes up to kVoices effect voices and a looping tune one sample at a time, each scaled by a gain
 * out of 256, and passes the sum through a limiter to 16 bits. Play adds voices, and Next advances
 * them and drops each one that has played out. When the voice that ends the game finishes, Next
 * sets finished_, and Mix then gives silence until Reset. Sounds come from the bank only once it
 * reports them ready.
 */
#include "audio/Mixer.h"

#include <algorithm>
#include <cstdlib>

namespace hopwick::audio {

namespace {

constexpr std::int32_t kCeiling = 29491;  // 0.9 of full scale
constexpr int kReleaseShift = 12;         // about 85 ms back to full gain

// Maps 0..100 percent to 0..256, rounding down. For example, 80 gives 204 and 45 gives 115.
int GainOf(int percent) { return std::clamp(percent, 0, 100) * 256 / 100; }

}  // namespace

std::int16_t Limiter::Next(std::int32_t x) {
    const std::int64_t peak = std::abs(std::int64_t{x});
    // The gain is out of 65536 and drops at once to bring this peak to the ceiling. For example, x
    // = 40000 sets the gain to 48318, so y is about 29490.
    if ((peak * gain_ >> 16) > kCeiling) gain_ = static_cast<std::int32_t>((std::int64_t{kCeiling} << 16) / peak);
    const std::int64_t y = std::int64_t{x} * gain_ >> 16;
    // At least a step a sample, so that the gain gets all the way back.
    if (gain_ < 65536) gain_ += std::max((65536 - gain_) >> kReleaseShift, 1);
    // The clamp is symmetric, so -32768 never comes out.
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(y, -32767, 32767));
}

Mixer::Mixer(SoundBank& bank)
    : bank_(bank), effectsGain_(GainOf(kDefaultEffectsVolume)), musicGain_(GainOf(kDefaultMusicVolume)) {}

void Mixer::Play(const Cues& cues) {
    cues.ForEach([this](Cue cue) { Play(cue); });
}

void Mixer::Play(Cue cue) {
    // Before the sounds are ready (the first moments of a game) a cue is let go.
    const Samples* samples = bank_.Effect(cue);
    // After the end jingle has played out, every cue is ignored until Reset.
    if (finished_ || samples == nullptr || samples->empty()) return;
    // With every voice busy, the oldest gives way.
    if (voiceCount_ == kVoices) {
        // Voices stay in the order they started, so index 0 is always the oldest.
        std::move(voices_.begin() + 1, voices_.end(), voices_.begin());
        --voiceCount_;
    }
    voices_[voiceCount_++] = Voice{samples, 0, EndsTheGame(cue)};
}

void Mixer::Reset() {
    voiceCount_ = 0;
    tune_.reset();
    music_ = nullptr;
    musicAt_ = 0;
    held_ = false;
    finished_ = false;
    limiter_ = Limiter();
}

void Mixer::SetTune(std::optional<Tune> tune) {
    if (tune == tune_ || finished_) return;
    tune_ = tune;
    music_ = nullptr;
    musicAt_ = 0;
}

void Mixer::SetEffectsVolume(int percent) { effectsGain_ = GainOf(percent); }

void Mixer::SetMusicVolume(int percent) { musicGain_ = GainOf(percent); }

std::int16_t Mixer::Next() {
    std::int32_t sum = 0;
    bool endJingleOver = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < voiceCount_; ++i) {
        // The voice is copied out and written back at `kept`, which compacts the array in place. A
        // held voice is not advanced, so it resumes at the same sample.
        Voice voice = voices_[i];
        if (!held_ || voice.endsTheGame) {
            sum += (*voice.samples)[voice.at] * effectsGain_ / 256;
            ++voice.at;
        }
        if (voice.at < voice.samples->size()) {
            voices_[kept++] = voice;
        } else {
            endJingleOver = endJingleOver || voice.endsTheGame;
        }
    }
    voiceCount_ = kept;
    // The tune starts once it is ready.
    if (music_ == nullptr && tune_) music_ = bank_.Music(*tune_);
    // The empty check keeps the modulo below from dividing by zero. While held, musicAt_ stays
    // put.
    if (music_ != nullptr && !held_ && !music_->empty()) {
        sum += (*music_)[musicAt_] * musicGain_ / 256;
        musicAt_ = (musicAt_ + 1) % music_->size();
    }
    // This takes effect after the current sample is summed, so the jingle's last sample is still
    // heard.
    if (endJingleOver) {
        finished_ = true;
        voiceCount_ = 0;
        music_ = nullptr;
        tune_.reset();
    }
    const std::int16_t sample = limiter_.Next(sum);
    // Muting comes after the limiter, so its gain keeps moving while nothing is heard.
    return muted_ ? 0 : sample;
}

void Mixer::Mix(std::span<std::int16_t> out) {
    // finished_ is read before each sample, so every sample after the one that ends the jingle is
    // zero.
    for (std::int16_t& sample : out) sample = finished_ ? 0 : Next();
}

void Mixer::Mix(std::span<float> out) {
    // Dividing by 32768 keeps each value in [-1, 1).
    for (float& sample : out) sample = finished_ ? 0.0f : static_cast<float>(Next()) / 32768.0f;
}

}  // namespace hopwick::audio
