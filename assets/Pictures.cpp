#include "Pictures.h"

namespace hopwick {

QString PictureResource(PictureId id) {
    switch (id) {
    case PictureId::None: return {};
    case PictureId::Tovik: return QStringLiteral(":/pictures/Tovik.gif");
    case PictureId::TovikRight: return QStringLiteral(":/pictures/TovikRight.gif");
    case PictureId::TovikLeft: return QStringLiteral(":/pictures/TovikLeft.gif");
    case PictureId::Wumpet: return QStringLiteral(":/pictures/Wumpet.gif");
    case PictureId::Zorbin: return QStringLiteral(":/pictures/Zorbin.gif");
    case PictureId::Boss: return QStringLiteral(":/pictures/Boss.gif");
    case PictureId::imgMushroom: return QStringLiteral(":/pictures/imgMushroom.gif");
    case PictureId::imgFF: return QStringLiteral(":/pictures/imgFF.gif");
    }
    return {};
}

}  // namespace hopwick
