// Draws the game's pictures and writes them as GIF files.
//
//   hopwick-artgen OUTPUT_DIR [PREVIEW.png]
//
// The preview shows each picture at the size the game shows it and at twice
// that, drawn from the rendering a doubled display would use, on the level
// 1-1 sky and on the castle's black.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Drawings.h"
#include "GifFile.h"

namespace hopwick::art {
namespace {

struct Written {
    Rendering rendering;
    QImage image;
};

// The smallest written rendering of a picture with at least `shown` pixels
// each way, else its largest: what the game draws it from.
const QImage& Source(const std::vector<Written>& written, const Picture& picture, QSize shown) {
    const Written* best = nullptr;
    for (const Written& w : written) {
        if (w.rendering.picture != &picture) continue;
        best = &w;
        if (w.image.width() >= shown.width() && w.image.height() >= shown.height()) break;
    }
    return best->image;
}

void WritePreview(const std::vector<Written>& written, const QString& path) {
    constexpr int kGap = 12;
    int width = kGap;
    int height = 0;
    for (const Picture& picture : GamePictures()) {
        width += picture.shown.width() * 3 + 2 * kGap;
        height = std::max(height, picture.shown.height() * 2);
    }
    const int band = height + 2 * kGap;
    QImage sheet(width, 2 * band, QImage::Format_RGB32);
    sheet.fill(QColor(0x00, 0xFF, 0xFF));
    QPainter p(&sheet);
    p.fillRect(0, band, width, band, Qt::black);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    int x = kGap;
    for (const Picture& picture : GamePictures()) {
        for (const int scale : {1, 2}) {
            const QSize shown = picture.shown * scale;
            const QImage scaled = Source(written, picture, shown)
                                      .scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            for (const int top : {kGap, band + kGap}) p.drawImage(x, top, scaled);
            x += shown.width() + kGap;
        }
    }
    p.end();
    sheet.save(path);
}

}  // namespace
}  // namespace hopwick::art

int main(int argc, char** argv) {
    using namespace hopwick::art;
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: hopwick-artgen OUTPUT_DIR [PREVIEW.png]\n");
        return 2;
    }
    // Text-free drawing needs no display; the offscreen platform keeps the
    // tool usable on a build machine.
    static char platformFlag[] = "-platform";
    static char platformName[] = "offscreen";
    int qtArgc = 3;
    char* qtArgv[] = {argv[0], platformFlag, platformName, nullptr};
    QGuiApplication app(qtArgc, qtArgv);

    const std::string dir = argv[1];
    std::vector<Written> written;
    for (const Rendering& rendering : Renderings()) {
        const std::string path = dir + "/" + rendering.File();
        std::string error;
        if (!WriteGif(Draw(*rendering.picture, rendering.scale), path, error)) {
            std::fprintf(stderr, "hopwick-artgen: %s\n", error.c_str());
            return 1;
        }
        QImage image(QString::fromStdString(path));
        image.setDevicePixelRatio(1);  // Qt reads NAME@2x as a ratio of 2; the preview works in pixels
        written.push_back({rendering, image.convertToFormat(QImage::Format_ARGB32_Premultiplied)});
    }
    if (argc == 3) WritePreview(written, QString::fromLocal8Bit(argv[2]));
    return 0;
}
