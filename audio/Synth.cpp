/*
 * Synthesizes sounds in fixed point. A 32-bit phase accumulator advances each sample by an
 * increment that is the frequency as a fraction of the sample rate. AddVoice runs one oscillator
 * through a low-pass filter and an envelope and adds the result into an int32 mix buffer.
 * RenderEffect renders a single voice. RenderScore splits each track's text into step tokens,
 * where a note or drum starts, "-" holds it and "." rests, then mixes every track and clamps the
 * sum to 16 bits. Checksum hashes a rendered result.
 */
#include "audio/Synth.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

namespace hopwick::audio {

namespace {

// Integer division, so millisecond lengths become whole samples and any remainder of kSampleRate /
// 1000 is dropped.
constexpr int kSamplesPerMs = kSampleRate / 1000;
constexpr std::int32_t kFull = 32767;

std::int16_t Clamp16(std::int64_t x) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(x, -kFull, kFull)); }

// Full scale during the attack's rise and the sustain, then down to silence
// as the square of the decay time left.
std::int32_t Envelope(std::int64_t i, std::int64_t attack, std::int64_t sustain, std::int64_t decay) {
    // The rise is linear: halfway through the attack the level is half of full.
    if (i < attack) return static_cast<std::int32_t>(kFull * i / attack);
    i -= attack;
    if (i < sustain) return kFull;
    // The decay is quadratic. Halfway through it, left² / decay² is 1/4, which gives about 8191.
    const std::int64_t left = decay - (i - sustain);
    // This also covers decay == 0, because i >= sustain then makes left <= 0 before any division.
    if (left <= 0) return 0;
    return static_cast<std::int32_t>(kFull * left * left / (decay * decay));
}

// Adds one voice to `out`, from `startMilli` to `endMilli` thousandths of a
// hertz; as long as the envelope or `out`, whichever is shorter.
void AddVoice(const EffectParams& p, std::int64_t startMilli, std::int64_t endMilli, std::span<std::int32_t> out) {
    const std::int64_t attack = std::int64_t{p.attackMs} * kSamplesPerMs;
    const std::int64_t sustain = std::int64_t{p.sustainMs} * kSamplesPerMs;
    const std::int64_t decay = std::int64_t{p.decayMs} * kSamplesPerMs;
    // The length is clipped to `out`, so a note never writes past the span it was given.
    const std::int64_t length = std::min<std::int64_t>(attack + sustain + decay, std::ssize(out));
    // A jumpAtMs of 0 means no jump, because i never reaches length.
    const std::int64_t jumpAt = p.jumpAtMs > 0 ? std::int64_t{p.jumpAtMs} * kSamplesPerMs : length;
    const std::int64_t from = Increment(startMilli);
    const std::int64_t to = Increment(endMilli);
    const std::uint32_t vibratoStep = Increment(std::int64_t{p.vibratoHertz} * 1000);

    Oscillator oscillator(p.wave, p.dutyPercent);
    LowPass filter(p.lowPassHertz);
    std::uint32_t vibratoPhase = 0;
    for (std::int64_t i = 0; i < length; ++i) {
        // The increment sweeps linearly from the start pitch to the end pitch over the whole
        // length.
        std::int64_t step = from + (to - from) * i / std::max<std::int64_t>(length, 1);
        // The ratio sets the interval: 4/3 gives a fourth, 3/2 a fifth and 2/1 an octave. jumpDown
        // must be non-zero whenever jumpAtMs is set.
        if (i >= jumpAt) step = step * p.jumpUp / p.jumpDown;
        if (p.vibratoPerMille != 0) {
            // TriangleAt spans about ±32768, so the pitch swings by up to vibratoPerMille
            // thousandths. For example, 60 gives ±6 %.
            step += step * p.vibratoPerMille * TriangleAt(vibratoPhase) / (1000 * 32768);
            vibratoPhase += vibratoStep;
        }
        // The clamp keeps a negative or oversized step from wrapping when it becomes an unsigned
        // increment.
        const auto increment = static_cast<std::uint32_t>(std::clamp<std::int64_t>(step, 0, 0xFFFFFFFF));
        const std::int32_t wave = oscillator.Next(increment);
        // Full envelope is 32767 of 32768, which is unity gain.
        const std::int64_t shaped = std::int64_t{filter.Next(wave)} * Envelope(i, attack, sustain, decay) / 32768;
        // Adds rather than assigns, so the tracks and notes of a score mix into one buffer.
        out[i] += static_cast<std::int32_t>(shaped * p.volumePercent / 100);
    }
}

Samples ToSamples(std::span<const std::int32_t> mix) {
    Samples samples(mix.size());
    std::transform(mix.begin(), mix.end(), samples.begin(), [](std::int32_t x) { return Clamp16(x); });
    return samples;
}

// Equal temperament from A4 = 440 Hz: octave 4 in thousandths of a hertz.
constexpr std::array<std::int64_t, 12> kOctave4 = {261626, 277183, 293665, 311127, 329628, 349228,
                                                   369994, 391995, 415305, 440000, 466164, 493883};

std::optional<std::int64_t> NoteMilliHertz(std::string_view name) {
    // The index of a letter is its semitone above C, and the spaces stand for sharps. The space
    // check keeps a leading ' ' from matching index 1.
    static constexpr std::string_view kLetters = "C D EF G A B";
    if (name.size() < 2 || name.size() > 3) return std::nullopt;
    const auto letter = kLetters.find(name[0]);
    if (letter == std::string_view::npos || name[0] == ' ') return std::nullopt;
    std::size_t semitone = letter;
    if (name.size() == 3) {
        if (name[1] != '#') return std::nullopt;
        // For example, "G#4" gives 7 + 1 = 8, which is 415305 mHz.
        ++semitone;
    }
    const char octave = name.back();
    if (octave < '1' || octave > '7') return std::nullopt;
    const std::int64_t hz = kOctave4[semitone % 12];
    const int shift = octave - '4';
    // Each octave doubles or halves the value. For example, "A2" gives 440000 >> 2 = 110000 mHz.
    return shift >= 0 ? hz << shift : hz >> -shift;
}

// The noise track's drum kit.
std::optional<EffectParams> Drum(std::string_view name) {
    // Any other name gives nothing, and StepCount treats that as an unknown token on a noise
    // track.
    if (name == "k") return EffectParams{.wave = Wave::Triangle, .decayMs = 110, .startHertz = 160, .endHertz = 40};
    if (name == "s") {
        return EffectParams{.wave = Wave::Noise, .decayMs = 130, .startHertz = 9000, .endHertz = 5000,
                            .lowPassHertz = 7000, .volumePercent = 55};
    }
    if (name == "h") {
        return EffectParams{.wave = Wave::Noise, .decayMs = 35, .startHertz = 30000, .endHertz = 30000,
                            .volumePercent = 30};
    }
    return std::nullopt;
}

std::vector<std::string_view> Tokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        // When find returns npos, the min takes the end of the text. Runs of spaces are skipped,
        // so the double spaces between bars add no steps.
        const std::size_t end = std::min(text.find(' ', i), text.size());
        tokens.push_back(text.substr(i, end - i));
        i = end;
    }
    return tokens;
}

// Soft enough under the effects.
constexpr int kNoteLowPassHertz = 3000;

// A note of `steps` steps: a quick rise, full while held, a short fade
// that ends with its last step so that a loop joins without a click.
void AddNote(const Track& track, std::int64_t milliHertz, int lengthMs, std::span<std::int32_t> out) {
    // The release is at most 60 ms and at most half the note. The sustain takes the rest, so
    // attack, sustain and release together last exactly lengthMs. For example, 200 ms gives 3 +
    // 137 + 60.
    const int release = std::min(60, lengthMs / 2);
    const EffectParams note{.wave = track.wave, .dutyPercent = track.dutyPercent, .attackMs = 3,
                            .sustainMs = lengthMs - 3 - release, .decayMs = release,
                            .lowPassHertz = kNoteLowPassHertz, .volumePercent = track.volumePercent};
    AddVoice(note, milliHertz, milliHertz, out);
}

}  // namespace

std::uint32_t Increment(std::int64_t milliHertz) {
    // The result is cycles per sample in units of 2^-32, so half the sample rate gives 2^31.
    return static_cast<std::uint32_t>((milliHertz << 32) / (std::int64_t{kSampleRate} * 1000));
}

std::int32_t TriangleAt(std::uint32_t phase) {
    const std::int32_t t = static_cast<std::int32_t>(phase >> 16);  // 0 to 65535
    // Uses the top 16 bits of the phase. The output rises from -32768 to 32766 over the first
    // half, then falls from 32767 to -32767.
    return t < 32768 ? t * 2 - 32768 : 32767 - (t - 32768) * 2;
}

Oscillator::Oscillator(Wave wave, int dutyPercent)
    : wave_(wave),
      duty_(static_cast<std::uint32_t>(std::uint64_t{0x100000000} * std::clamp(dutyPercent, 1, 99) / 100)),
      high_(2 * kFull * (100 - std::clamp(dutyPercent, 1, 99)) / 100) {}

std::int32_t Oscillator::Next(std::uint32_t increment) {
    // Computed in 64 bits so that Noise can tell when the phase wraps.
    const std::uint64_t next = std::uint64_t{phase_} + increment;
    // The wave is read at the phase from before this step.
    const std::uint32_t phase = phase_;
    phase_ = static_cast<std::uint32_t>(next);
    switch (wave_) {
    // Centred on zero whatever the duty: a square of 25 % swings from -1/2
    // to 3/2 of full scale, not from -1 to 1, which would leave it half of
    // full scale below zero on average, an offset a speaker cannot play.
    case Wave::Square: return phase < duty_ ? high_ : high_ - 2 * kFull;
    case Wave::Triangle: return TriangleAt(phase);
    case Wave::Saw: return static_cast<std::int32_t>(phase >> 16) - 32768;
    case Wave::Noise:
        // The shift register steps only when the phase wraps, so the increment sets how often the
        // noise changes. The feedback bit goes into bit 14.
        if (next >> 32) {
            const auto bit = static_cast<std::uint16_t>((lfsr_ ^ (lfsr_ >> 1)) & 1);
            lfsr_ = static_cast<std::uint16_t>((lfsr_ >> 1) | (bit << 14));
        }
        return (lfsr_ & 1) ? kFull : -kFull;
    }
    return 0;
}

LowPass::LowPass(int cutoffHertz)
    : k_(cutoffHertz <= 0 ? 65536 : std::min<std::int32_t>(65536, cutoffHertz * 8578 / 1000)) {}

std::int32_t LowPass::Next(std::int32_t x) {
    // Two identical one-pole stages in series, each moving k_/65536 of the way toward its input.
    y1_ += static_cast<std::int32_t>((std::int64_t{x - y1_} * k_) >> 16);
    y2_ += static_cast<std::int32_t>((std::int64_t{y1_ - y2_} * k_) >> 16);
    return y2_;
}

int LengthInSamples(const EffectParams& params) {
    return (params.attackMs + params.sustainMs + params.decayMs) * kSamplesPerMs;
}

Samples RenderEffect(const EffectParams& params) {
    // The buffer is exactly the envelope's length, so AddVoice fills all of it.
    std::vector<std::int32_t> mix(static_cast<std::size_t>(LengthInSamples(params)));
    AddVoice(params, std::int64_t{params.startHertz} * 1000, std::int64_t{params.endHertz} * 1000, mix);
    return ToSamples(mix);
}

int StepCount(const Score& score) {
    // Returns -1 when no track has notes, when any token is unknown, or when tracks differ in
    // length. Empty tracks are skipped.
    int steps = -1;
    for (const Track& track : score.tracks) {
        if (track.notes.empty()) continue;
        const auto tokens = Tokens(track.notes);
        for (const std::string_view token : tokens) {
            const bool sounds = track.wave == Wave::Noise ? Drum(token).has_value() : NoteMilliHertz(token).has_value();
            const bool known = token == "-" || token == "." || sounds;
            if (!known) return -1;
        }
        const int count = static_cast<int>(tokens.size());
        if (steps >= 0 && count != steps) return -1;
        steps = count;
    }
    return steps;
}

Samples RenderScore(const Score& score) {
    // A bad score renders as no samples, which the mixer skips.
    const int steps = std::max(StepCount(score), 0);
    const std::size_t stepSamples = static_cast<std::size_t>(score.stepMs) * kSamplesPerMs;
    std::vector<std::int32_t> mix(static_cast<std::size_t>(steps) * stepSamples);
    for (const Track& track : score.tracks) {
        const auto tokens = Tokens(track.notes);
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            // A "-" with no note before it, or one after a ".", adds nothing.
            if (tokens[i] == "-" || tokens[i] == ".") continue;
            std::size_t held = 1;
            while (i + held < tokens.size() && tokens[i + held] == "-") ++held;
            const auto out = std::span(mix).subspan(i * stepSamples, held * stepSamples);
            if (track.wave == Wave::Noise) {
                if (const auto drum = Drum(tokens[i])) {
                    EffectParams hit = *drum;
                    // The drum's volume is scaled by the track's. For example, a snare at 55 on a
                    // track at 27 plays at 14.
                    hit.volumePercent = hit.volumePercent * track.volumePercent / 100;
                    AddVoice(hit, std::int64_t{hit.startHertz} * 1000, std::int64_t{hit.endHertz} * 1000, out);
                }
            } else if (const auto pitch = NoteMilliHertz(tokens[i])) {
                AddNote(track, *pitch, static_cast<int>(held) * score.stepMs, out);
            }
        }
    }
    return ToSamples(mix);
}

std::uint64_t Checksum(const Samples& samples) {
    // For each sample, XORs in the low byte and then the high byte, multiplying after each one, so
    // the result depends on every sample's value and its order.
    std::uint64_t hash = 0xcbf29ce484222325;
    for (const std::int16_t sample : samples) {
        const auto bits = static_cast<std::uint16_t>(sample);
        for (const std::uint8_t byte : {static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>(bits >> 8)}) {
            hash = (hash ^ byte) * 0x100000001b3;
        }
    }
    return hash;
}

}  // namespace hopwick::audio
