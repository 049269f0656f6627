#pragma once

#include <QString>

#include "scene/SceneObject.h"

namespace hopwick {

// The Qt resource path of a picture, empty for PictureId::None. The player's
// own picture and TovikRight's have the same pixels but are separate files,
// as they are separate pictures.
QString PictureResource(PictureId id);

}  // namespace hopwick
