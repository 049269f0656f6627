#include "GifFile.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <memory>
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

// giflib's median cut knows nothing of transparency, so it gets only the
// opaque pixels, as one long row, and at most 255 entries.
bool Quantize(const QImage& image, Indexed& out) {
    std::vector<GifByteType> red, green, blue;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (!Opaque(line[x])) continue;
            red.push_back(static_cast<GifByteType>(qRed(line[x])));
            green.push_back(static_cast<GifByteType>(qGreen(line[x])));
            blue.push_back(static_cast<GifByteType>(qBlue(line[x])));
        }
    }
    out.pixels.assign(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()),
                      kTransparentIndex);
    if (red.empty()) return true;

    std::vector<GifByteType> entries(red.size());
    int colours = kTransparentIndex;  // entries 0 to 254
    if (GifQuantizeBuffer(static_cast<unsigned>(red.size()), 1, &colours, red.data(), green.data(), blue.data(),
                          entries.data(), out.palette.data()) != GIF_OK) {
        return false;
    }
    std::size_t next = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (Opaque(line[x])) out.pixels[static_cast<std::size_t>(y * image.width() + x)] = entries[next++];
        }
    }
    return true;
}

struct GifCloser {
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};

}  // namespace

bool WriteGif(const QImage& drawing, const std::string& path, std::string& error) {
    const QImage image = drawing.convertToFormat(QImage::Format_ARGB32);
    Indexed indexed;
    if (!Quantize(image, indexed)) {
        error = "cannot reduce the colours of " + path;
        return false;
    }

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
