// Turns the player's picture into the application icon in the hicolor sizes.
//
//   hopwick-make-icons [--maskable] PICTURE OUTDIR NAME SIZE...
//
// writes OUTDIR/<S>x<S>/apps/NAME.png for every SIZE S. With --maskable,
// the icon a phone cuts to its own shape: sky and ground to every edge and
// the figure inside the middle circle that every shape keeps.

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The game's sky and ground colours, so the icon looks like a bit of level 1-1.
const QColor kSky(0x00, 0xFF, 0xFF);
const QColor kGround(0x00, 0xC0, 0x00);
const QColor kEdge(0x00, 0x00, 0x00);
// Below this size the icon shows only the top of the figure.
constexpr int kWholeFigureFrom = 48;

// The smallest rectangle holding every visible pixel: the pictures carry
// transparent margins that would only shrink the figure.
QRect OpaqueBounds(const QImage& image) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return image.rect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The figure scaled smoothly to fit a box, its aspect kept.
QImage ScaleFigure(const QImage& figure, int boxWidth, int boxHeight) {
    return figure.scaled(boxWidth, boxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage MakeIcon(const QImage& figure, int size) {
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);

    // A rounded tile of sky with a strip of ground; the figure stands on it.
    const double margin = size / 16.0;
    const QRectF tile(margin, margin, size - 2 * margin, size - 2 * margin);
    const double radius = size / 6.0;
    const double groundTop = tile.bottom() - tile.height() * 0.22;

    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(tile, radius, radius);
    painter.setClipPath(outline);
    painter.fillRect(tile, kSky);
    painter.fillRect(QRectF(tile.left(), groundTop, tile.width(), tile.bottom() - groundTop), kGround);
    painter.setClipping(false);
    if (size >= 32) {
        painter.setPen(QPen(kEdge, size / 64.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
    }

    if (size >= kWholeFigureFrom) {
        const int boxHeight = int(std::floor(groundTop - tile.top() - margin));
        const int boxWidth = int(std::floor(tile.width() - 2 * margin));
        const QImage scaled = ScaleFigure(figure, boxWidth, boxHeight);
        const int x = int(std::lround((size - scaled.width()) / 2.0));
        const int y = int(std::lround(groundTop)) - scaled.height();
        painter.drawImage(x, y, scaled);
    } else {
        // A whole figure a dozen pixels high is a smudge: small icons show
        // the head and shoulders, cut off by the bottom of the tile.
        const QImage bust = figure.copy(0, 0, figure.width(), std::min(figure.height(), figure.width()));
        const QImage scaled = ScaleFigure(bust, int(tile.width()), int(tile.height()));
        const int x = int(std::lround((size - scaled.width()) / 2.0));
        const int y = int(std::lround(tile.bottom())) - scaled.height();
        painter.setClipPath(outline);
        painter.drawImage(x, y, scaled);
    }
    painter.end();
    return icon;
}

// Full bleed: a launcher may cut it to a circle, a squircle or a rounded
// square, keeping at least the circle of 4/5 of the width in the middle.
// The figure stands on the ground inside that circle, and the ground's edge
// crosses it, so that every shape shows a bit of level 1-1.
QImage MakeMaskableIcon(const QImage& figure, int size) {
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(kSky);
    const double groundTop = size * 0.70;
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, groundTop, size, size - groundTop), kGround);
    const QImage scaled = ScaleFigure(figure, int(size * 0.36), int(size * 0.44));
    const int x = int(std::lround((size - scaled.width()) / 2.0));
    const int y = int(std::lround(groundTop)) - scaled.height();
    painter.drawImage(x, y, scaled);
    painter.end();
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = argv[0];
    const bool maskable = argc > 1 && std::strcmp(argv[1], "--maskable") == 0;
    if (maskable) {
        --argc;
        ++argv;
    }
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s [--maskable] PICTURE OUTDIR NAME SIZE...\n", program);
        return 2;
    }
    QImage picture(QString::fromLocal8Bit(argv[1]));
    if (picture.isNull()) {
        std::fprintf(stderr, "%s: cannot read %s\n", program, argv[1]);
        return 1;
    }
    // A NAME@4x file reads as an image of device pixel ratio 4; the icon
    // works in its pixels.
    picture.setDevicePixelRatio(1);
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage figure = picture.copy(OpaqueBounds(picture));

    const QString outDir = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "%s: bad size %s\n", program, argv[i]);
            return 2;
        }
        const QString path = QStringLiteral("%1/%2x%2/apps/%3.png").arg(outDir).arg(size).arg(name);
        const QImage icon =
            (maskable ? MakeMaskableIcon(figure, size) : MakeIcon(figure, size)).convertToFormat(QImage::Format_ARGB32);
        if (!QDir().mkpath(QFileInfo(path).path()) || !icon.save(path, "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", program, qPrintable(path));
            return 1;
        }
    }
    return 0;
}
