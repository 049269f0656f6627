#pragma once

#include <QImage>

#include "GifWriter.h"

namespace hopwick::art {

// Turns a drawing into a paletted picture: pixels at least half covered
// become the nearest of at most 255 colours (the most used ones), the rest
// become the transparent entry.
IndexedImage Quantize(const QImage& drawing);

}  // namespace hopwick::art
