// Draws the game's eight pictures and writes them as GIF files.
//
//   hopwick-artgen OUTPUT_DIR [PREVIEW.png]
//
// Each picture is drawn in its own design units, which are the pixels it is
// shown at in the game, and stretched to the picture's stored size; the game
// stretches it back when drawing, so nothing looks squashed on screen.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <string>
#include <vector>

#include "Drawings.h"
#include "GifFile.h"

namespace hopwick::art {
namespace {

// The pictures at the sizes the game shows them, side by side on the
// level 1-1 sky and on the black of the castle, and enlarged.
void WritePreview(const std::vector<QImage>& images, const QString& path) {
    const QSize shown[] = {{33, 41}, {33, 41}, {33, 41}, {33, 33}, {33, 50}, {81, 73}, {33, 33}, {33, 33}};
    const int zoom = 4;
    QImage sheet(1500, 2 * (80 + 80 * zoom) + 20, QImage::Format_RGB32);
    sheet.fill(QColor(0, 0xFF, 0xFF));
    QPainter p(&sheet);
    p.fillRect(0, sheet.height() / 2, sheet.width(), sheet.height() / 2, Qt::black);
    int x = 10;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const QImage small = QImage(images[i]).convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                 .scaled(shown[i], Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage big = small.scaled(small.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        for (int half = 0; half < 2; ++half) {
            const int y = half * sheet.height() / 2 + 10;
            p.drawImage(x, y, small);
            p.drawImage(x, y + 80, big);
        }
        x += big.width() + 10;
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
    std::vector<QImage> written;
    for (const Picture& picture : GamePictures()) {
        const std::string path = dir + "/" + picture.file;
        std::string error;
        if (!WriteGif(Draw(picture), path, error)) {
            std::fprintf(stderr, "hopwick-artgen: %s\n", error.c_str());
            return 1;
        }
        written.emplace_back(QString::fromStdString(path));
    }
    if (argc == 3) WritePreview(written, QString::fromLocal8Bit(argv[2]));
    return 0;
}
