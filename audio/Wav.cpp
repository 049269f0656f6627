/*
 * Builds a WAV file in memory: a 44-byte header for 16-bit mono PCM at kSampleRate, then the
 * samples as little-endian bytes.
 */
#include "audio/Wav.h"

#include "audio/Synth.h"

namespace hopwick::audio {

namespace {

// Appends the low `bytes` bytes of value, least significant first.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string WavBytes(std::span<const std::int16_t> samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // Counts what follows this field: 36 header bytes and the data, so 1000 samples give 2036.
    Put(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, 1, 2);  // mono
    Put(out, kSampleRate, 4);
    Put(out, kSampleRate * 2, 4);  // bytes a second
    Put(out, 2, 2);                // bytes a frame
    Put(out, 16, 2);
    out += "data";
    Put(out, dataBytes, 4);
    for (const std::int16_t sample : samples) Put(out, static_cast<std::uint16_t>(sample), 2);
    return out;
}

}  // namespace hopwick::audio
