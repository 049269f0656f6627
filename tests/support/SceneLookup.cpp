/*
 * Finds scene objects by name and index, and turns their float edges into whole-twip rectangles
 * for overlap checks.
 */
#include "support/SceneLookup.h"

#include "base/Convert.h"

namespace hopwick::test {

SceneObject* FindObject(Scene& scene, std::string_view name, int index) {
    // This is a linear search in draw order, and the first object matching both name and index
    // wins.
    for (SceneObject* object : scene.DrawOrder()) {
        if (object->Name == name && object->Index == index) return object;
    }
    return nullptr;
}

const SceneObject* FindObject(const Scene& scene, std::string_view name, int index) {
    // The const overload reuses the mutable search and only reads through the result.
    return FindObject(const_cast<Scene&>(scene), name, index);
}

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
    // The comparisons are strict, so a right edge of 100 against a left edge of 100 shares no
    // area.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace hopwick::test
