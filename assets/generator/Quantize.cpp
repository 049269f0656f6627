/*
 * Turns a drawing into an IndexedImage for the GIF encoder. It counts the colours of the opaque
 * pixels and ranks them by use, the ties by colour value, so the result never depends on hash
 * order. The top colours get palette entries, every other colour maps to its nearest kept entry,
 * and a final pass fills the pixel grid. Pixels under half alpha keep the transparent entry they
 * start with.
 */
#include "Quantize.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>

namespace hopwick::art {
namespace {

// Weighted squared RGB distance, alpha ignored; e.g. (10,20,30) against (12,20,27) gives 4·3 + 0·4
// + 9·2 = 30.
int Distance(QRgb a, QRgb b) {
    const int dr = qRed(a) - qRed(b);
    const int dg = qGreen(a) - qGreen(b);
    const int db = qBlue(a) - qBlue(b);
    return dr * dr * 3 + dg * dg * 4 + db * db * 2;
}

}  // namespace

IndexedImage Quantize(const QImage& drawing) {
    // The scanline reads below treat each row as 32-bit QRgb words, which holds only after this
    // conversion.
    const QImage image = drawing.convertToFormat(QImage::Format_ARGB32);
    IndexedImage out;
    out.width = image.width();
    out.height = image.height();
    // Prefilled with the transparent entry; the last pass overwrites only opaque pixels.
    out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), kTransparentIndex);

    std::unordered_map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is forced to 0xFF, so one RGB seen at several opacities of 128 or more counts
            // as a single colour.
            if (qAlpha(line[x]) >= 128) ++counts[line[x] | 0xFF000000u];
        }
    }

    // Most used first; ties by colour value so the output never depends on
    // hash order.
    std::vector<std::pair<QRgb, int>> byUse(counts.begin(), counts.end());
    std::sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    // Entry 255 stays reserved for transparency, so 300 colours keep 255 and map 45. With no
    // opaque pixels nothing is kept and every pixel stays transparent.
    const std::size_t paletteSize = std::min<std::size_t>(byUse.size(), kTransparentIndex);
    std::unordered_map<QRgb, std::uint8_t> index;
    for (std::size_t i = 0; i < paletteSize; ++i) {
        // Stored as 0x00RRGGBB, the form EncodeGif reads.
        out.palette[i] = byUse[i].first & 0x00FFFFFFu;
        index[byUse[i].first] = static_cast<std::uint8_t>(i);
    }
    // Runs only past 255 colours. The strict < keeps the earlier, more used entry when distances
    // tie.
    for (std::size_t i = paletteSize; i < byUse.size(); ++i) {
        int best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (std::size_t j = 0; j < paletteSize; ++j) {
            const int d = Distance(byUse[i].first, byUse[j].first);
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(j);
            }
        }
        index[byUse[i].first] = static_cast<std::uint8_t>(best);
    }

    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Same threshold as the counting loop, so every colour looked up here was given an
            // index.
            if (qAlpha(line[x]) < 128) continue;
            out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)] =
                index[line[x] | 0xFF000000u];
        }
    }
    return out;
}

}  // namespace hopwick::art
