/*
 * Maps each picture to its Qt resource and picks which scaled rendering to draw from.
 * PictureSource tries the base file, then each @Nx name up to kLargestScale, keeping the last that
 * exists and stopping at the first that covers the wanted size.
 */
#include "Pictures.h"

#include <QFile>
#include <QImageReader>

namespace hopwick {

namespace {

// The largest rendering the art generator makes.
constexpr int kLargestScale = 4;

QString AtScale(const QString& path, int scale) {
    QString scaled = path;
    return scaled.insert(path.lastIndexOf(u'.'), QStringLiteral("@%1x").arg(scale));
}

}  // namespace

QString PictureResource(PictureId id) {
    switch (id) {
    case PictureId::None: return {};
    case PictureId::Tovik: return QStringLiteral(":/pictures/Tovik.gif");
    case PictureId::TovikRight: return QStringLiteral(":/pictures/TovikRight.gif");
    case PictureId::TovikLeft: return QStringLiteral(":/pictures/TovikLeft.gif");
    case PictureId::Wumpet: return QStringLiteral(":/pictures/Wumpet.gif");
    case PictureId::Zorbin: return QStringLiteral(":/pictures/Zorbin.gif");
    case PictureId::Boss: return QStringLiteral(":/pictures/Boss.gif");
    case PictureId::mushroom: return QStringLiteral(":/pictures/imgMushroom.gif");
    case PictureId::fireFlower: return QStringLiteral(":/pictures/imgFF.gif");
    }
    return {};
}

QString PictureSource(PictureId id, QSize pixels) {
    const QString picture = PictureResource(id);
    if (picture.isEmpty()) return {};
    const QSize size = QImageReader(picture).size();
    QString best = picture;
    for (int scale = 1; scale <= kLargestScale; ++scale) {
        const QString path = scale == 1 ? picture : AtScale(picture, scale);
        if (!QFile::exists(path)) continue;
        best = path;
        // Coverage uses the base picture's size times the scale: a 33 x 33 picture wanted at 60 x
        // 60 stops at an existing @2x (66 x 66).
        if (size.width() * scale >= pixels.width() && size.height() * scale >= pixels.height()) break;
    }
    return best;
}

}  // namespace hopwick
