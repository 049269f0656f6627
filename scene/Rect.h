#pragma once

#include <cstdint>

#include "scene/SceneObject.h"

namespace hopwick {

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
bool Overlaps(const SceneObject& a, const SceneObject& b);

}  // namespace hopwick
