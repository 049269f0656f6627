#include "GifFile.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hopwick::art {
namespace {

constexpr int kPaletteSize = 256;

// The picture as palette entries, row by row, and the palette.
struct Indexed {
    std::vector<GifPixelType> pixels;
    std::array<GifColorType, kPaletteSize> palette{};
};

bool Opaque(QRgb pixel) { return qAlpha(pixel) >= 128; }

// How far apart two colours look: green counts most, blue least.
int Distance(QRgb a, QRgb b) {
    const int dr = qRed(a) - qRed(b);
    const int dg = qGreen(a) - qGreen(b);
    const int db = qBlue(a) - qBlue(b);
    return dr * dr * 3 + dg * dg * 4 + db * db * 2;
}

// The 255 most used colours of the opaque pixels are kept exactly and every
// other one becomes the nearest of them. giflib's median cut
// (GifQuantizeBuffer) is not used: it keeps five bits a channel and, with
// the many blends along the outlines, merges flat colours that differ (the
// player's brown hair came out red in its larger renderings).
void Quantize(const QImage& image, Indexed& out) {
    std::unordered_map<QRgb, int> uses;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (Opaque(line[x])) ++uses[line[x] | 0xFF000000u];
        }
    }
    // Most used first; ties by colour value so the output never depends on
    // hash order.
    std::vector<std::pair<QRgb, int>> byUse(uses.begin(), uses.end());
    std::sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    const std::size_t kept = std::min<std::size_t>(byUse.size(), kTransparentIndex);
    std::unordered_map<QRgb, GifPixelType> entry;
    for (std::size_t i = 0; i < byUse.size(); ++i) {
        const QRgb colour = byUse[i].first;
        if (i < kept) {
            out.palette[i] = {static_cast<GifByteType>(qRed(colour)), static_cast<GifByteType>(qGreen(colour)),
                              static_cast<GifByteType>(qBlue(colour))};
            entry[colour] = static_cast<GifPixelType>(i);
            continue;
        }
        const auto nearest = std::min_element(byUse.begin(), byUse.begin() + static_cast<std::ptrdiff_t>(kept),
                                              [&](const auto& a, const auto& b) {
                                                  return Distance(colour, a.first) < Distance(colour, b.first);
                                              });
        entry[colour] = static_cast<GifPixelType>(nearest - byUse.begin());
    }

    out.pixels.assign(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()),
                      kTransparentIndex);
    auto pixel = out.pixels.begin();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x, ++pixel) {
            if (Opaque(line[x])) *pixel = entry[line[x] | 0xFF000000u];
        }
    }
}

struct GifCloser {
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};

}  // namespace

bool WriteGif(const QImage& drawing, const std::string& path, std::string& error) {
    const QImage image = drawing.convertToFormat(QImage::Format_ARGB32);
    Indexed indexed;
    Quantize(image, indexed);

    const auto failed = [&](int errorCode) {
        const char* reason = GifErrorString(errorCode);
        error = "cannot write " + path + ": " + (reason ? reason : "unknown error");
        return false;
    };
    // Opened here rather than by giflib, which would make the file private
    // to its owner.
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0) return failed(E_GIF_ERR_OPEN_FAILED);
    int code = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpenFileHandle(file, &code));
    if (!gif) {
        close(file);
        return failed(code);
    }

    // The transparent entry needs a graphics control block, which is GIF89a.
    EGifSetGifVersion(gif.get(), true);
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> palette(
        GifMakeMapObject(kPaletteSize, indexed.palette.data()), &GifFreeMapObject);
    if (!palette) return failed(E_GIF_ERR_NOT_ENOUGH_MEM);

    const int width = image.width();
    const int height = image.height();
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.TransparentColor = kTransparentIndex;
    std::array<GifByteType, 4> extension{};
    EGifGCBToExtension(&control, extension.data());

    if (EGifPutScreenDesc(gif.get(), width, height, 8, kTransparentIndex, palette.get()) != GIF_OK ||
        EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension.size()), extension.data()) !=
            GIF_OK ||
        EGifPutImageDesc(gif.get(), 0, 0, width, height, false, nullptr) != GIF_OK) {
        return failed(gif->Error);
    }
    for (int y = 0; y < height; ++y) {
        if (EGifPutLine(gif.get(), indexed.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                        width) != GIF_OK) {
            return failed(gif->Error);
        }
    }
    int closeCode = 0;
    if (EGifCloseFile(gif.release(), &closeCode) != GIF_OK) return failed(closeCode);
    return true;
}

}  // namespace hopwick::art
