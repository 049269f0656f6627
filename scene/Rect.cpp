/*
 * Turns an object's edges, each summed in double before rounding, into whole-twip rectangles, and
 * tests two rectangles for shared positive area; empty ones never overlap.
 */
#include "scene/Rect.h"

#include "base/Convert.h"

namespace hopwick {

IntRect ObjectRect(const SceneObject& object) {
    return IntRect{
        ToInt32(object.Left),
        ToInt32(object.Top),
        ToInt32(static_cast<double>(object.Left) + object.Width),
        ToInt32(static_cast<double>(object.Top) + object.Height),
    };
}

bool Overlaps(const IntRect& a, const IntRect& b) {
    if (a.Empty() || b.Empty()) return false;
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace hopwick
