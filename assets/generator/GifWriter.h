#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hopwick::art {

// A paletted picture: one byte per pixel, row by row.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::array<std::uint32_t, 256> palette{};  // 0x00RRGGBB
    std::vector<std::uint8_t> pixels;
};

// The palette entry that stands for "nothing painted here".
inline constexpr std::uint8_t kTransparentIndex = 255;

// A single-frame GIF89a with a full 256-entry palette and entry 255 marked
// transparent. Qt reads GIF but cannot write it, hence our own LZW encoder.
std::vector<std::uint8_t> EncodeGif(const IndexedImage& image);

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace hopwick::art
