#pragma once

#include <QImage>

#include <string>

namespace hopwick::art {

// The palette entry that stands for "nothing painted here".
inline constexpr int kTransparentIndex = 255;

// Writes a drawing as a single-frame GIF89a with a 256-entry palette: pixels
// at least half covered become one of at most 255 colours, the rest entry
// 255, which is marked transparent. On failure, says why in `error`.
bool WriteGif(const QImage& drawing, const std::string& path, std::string& error);

}  // namespace hopwick::art
