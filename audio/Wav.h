#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace hopwick::audio {

// A WAV file's bytes: 16-bit PCM, one channel, kSampleRate.
std::string WavBytes(std::span<const std::int16_t> samples);

}  // namespace hopwick::audio
