#pragma once

#include <cstdint>
#include <string_view>

#include "scene/Scene.h"

// What tests use to look at a scene: objects by name, and rectangles in
// whole twips against which the game's overlap test is checked.
namespace hopwick::test {

// An object by name and array index (-1 for single objects).
SceneObject* FindObject(Scene& scene, std::string_view name, int index = -1);
const SceneObject* FindObject(const Scene& scene, std::string_view name, int index = -1);

struct IntRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool Empty() const { return right <= left || bottom <= top; }
    friend bool operator==(const IntRect&, const IntRect&) = default;
};

// The object's rectangle in whole twips; edges are summed in double
// precision before rounding.
IntRect ObjectRect(const SceneObject& object);

// True when the two rectangles share positive area. Touching edges and empty
// rectangles do not overlap; visibility plays no part.
bool Overlaps(const IntRect& a, const IntRect& b);

}  // namespace hopwick::test
