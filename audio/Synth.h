#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The synthesiser's voices, all in integers so that every build renders the
// same samples: the C library's sin and exp differ in their last bits
// between platforms, and one bit is enough to change a checksum.
namespace hopwick::audio {

inline constexpr int kSampleRate = 48000;

// Mono 16-bit samples at kSampleRate.
using Samples = std::vector<std::int16_t>;

enum class Wave : std::uint8_t { Square, Triangle, Saw, Noise };

// One periodic voice: a phase that wraps once a period. The noise is a
// 15-bit shift register stepped at each wrap, so its "pitch" is the rate
// at which it changes.
class Oscillator {
public:
    explicit Oscillator(Wave wave, int dutyPercent = 50);

    // The next sample, advancing by `increment`: -32768 to 32767, but for a
    // square of other than 50 %, which swings as far with its mean at zero.
    std::int32_t Next(std::uint32_t increment);

private:
    Wave wave_;
    std::uint32_t duty_;
    std::int32_t high_;  // a square's upper level
    std::uint32_t phase_ = 0;
    std::uint16_t lfsr_ = 0x4A3B;  // any seed but 0; mixed bits start it noisy
};

// The phase step per sample for a pitch in thousandths of a hertz.
std::uint32_t Increment(std::int64_t milliHertz);

// A triangle from the phase, -32768 to 32767: the oscillator's triangle and
// the vibrato's sweep.
std::int32_t TriangleAt(std::uint32_t phase);

// Two one-pole low-pass filters in a row (12 dB an octave): they take the
// edge off square waves and noise and most of what folds back above half
// the sample rate.
class LowPass {
public:
    explicit LowPass(int cutoffHertz);  // 0: no filtering
    std::int32_t Next(std::int32_t x);

private:
    std::int32_t k_;  // of 65536
    std::int32_t y1_ = 0;
    std::int32_t y2_ = 0;
};

// The parameters of one effect, after the style of the classic sound-effect
// generators: a wave, an envelope, a pitch slide with one jump, vibrato.
struct EffectParams {
    Wave wave = Wave::Square;
    int dutyPercent = 50;  // squares only
    int attackMs = 1;
    int sustainMs = 0;
    int decayMs = 0;  // fades as the square of the time left, as a struck thing does
    // The pitch slides straight from start to end over the whole sound; for
    // noise it is the rate the noise changes at.
    int startHertz = 440;
    int endHertz = 440;
    // From jumpAtMs on (0: never), the pitch is times jumpUp / jumpDown.
    int jumpAtMs = 0;
    int jumpUp = 1;
    int jumpDown = 1;
    int vibratoPerMille = 0;  // of the pitch, either way
    int vibratoHertz = 0;
    int lowPassHertz = 0;  // 0: none
    int volumePercent = 100;
};

int LengthInSamples(const EffectParams& params);
Samples RenderEffect(const EffectParams& params);

// A short score for the sequencer: up to three tracks of the same number of
// steps, one note a step: a name with its octave ("C5", "F#3"), "-" to hold
// the note before, "." for a rest. A noise track takes "k" (kick), "s"
// (snare) and "h" (hat) instead of notes.
struct Track {
    Wave wave = Wave::Square;
    int dutyPercent = 50;
    int volumePercent = 100;
    std::string_view notes;
};
struct Score {
    int stepMs = 125;
    Track tracks[3];
};

int StepCount(const Score& score);
Samples RenderScore(const Score& score);

// FNV-1a over the samples' little-endian bytes: the checksum the tests pin.
std::uint64_t Checksum(const Samples& samples);

}  // namespace hopwick::audio
