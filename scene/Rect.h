#pragma once

#include <cstdint>

#include "base/Convert.h"
#include "scene/SceneObject.h"

namespace hopwick {

namespace detail {

// Along one axis: both spans are longer than zero once rounded, and they
// share some length. Always inline, like Overlaps: in WebAssembly a call
// each took a third of the tick.
[[gnu::always_inline]] inline bool SpansOverlap(float aStart, float aLength, float bStart, float bLength) {
    const std::int32_t a0 = ToInt32(aStart);
    const std::int32_t a1 = ToInt32(static_cast<double>(aStart) + aLength);
    const std::int32_t b0 = ToInt32(bStart);
    const std::int32_t b1 = ToInt32(static_cast<double>(bStart) + bLength);
    return a0 < a1 && b0 < b1 && a0 < b1 && b0 < a1;
}

}  // namespace detail

// True when the two objects' rectangles, in whole twips with each edge
// summed in double precision before rounding, share positive area; touching
// edges and empty rectangles do not overlap, visibility plays no part. One
// axis at a time: the tick makes
// some fifty of these, most between objects that are apart left to right,
// so the top and bottom edges are seldom rounded at all.
[[gnu::always_inline]] inline bool Overlaps(const SceneObject& a, const SceneObject& b) {
    return detail::SpansOverlap(a.Left, a.Width, b.Left, b.Width) &&
           detail::SpansOverlap(a.Top, a.Height, b.Top, b.Height);
}

}  // namespace hopwick
