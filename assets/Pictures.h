#pragma once

#include <QSize>
#include <QString>

#include "scene/SceneObject.h"

namespace hopwick {

// The Qt resource path of a picture, empty for PictureId::None. The player's
// own picture and TovikRight's have the same pixels but are separate files,
// as they are separate pictures.
QString PictureResource(PictureId id);

// The file to draw a picture from where it covers `pixels` device pixels:
// the smallest of its renderings with at least that many pixels each way,
// else the largest. Beside each picture (NAME.gif) the same drawing may come
// larger, as NAME@2x.gif and NAME@4x.gif, for scaled and high-density
// displays; the game still refers only to the eight pictures. QImage takes
// the @Nx in a name for the image's device pixel ratio: set it back to 1 to
// scale the pixels to a size of your own.
QString PictureSource(PictureId id, QSize pixels);

}  // namespace hopwick
