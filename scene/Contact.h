#pragma once

#include <cstdint>
#include <optional>

#include "base/Convert.h"
#include "scene/Rect.h"
#include "scene/SceneObject.h"

namespace hopwick {

enum class Side : std::uint8_t { Above, Below, Right, Left };

// How `mover` touches `solid`: nothing when their rectangles do not overlap,
// else the side of least penetration (ties: above, below, right, left).
// Inline: the tick asks it some fifty times, nearly always of objects apart;
// always, as the WebAssembly build otherwise leaves it a call, which V8
// does not inline.
[[gnu::always_inline]] inline std::optional<Side> Contact(const SceneObject& mover, const SceneObject& solid) {
    if (!Overlaps(mover, solid)) return std::nullopt;

    const auto depth = [](double a, double b, double c) { return ToInt16(a + b - c); };
    const std::int16_t above = depth(mover.Top, mover.Height, solid.Top);
    const std::int16_t below = depth(solid.Top, solid.Height, mover.Top);
    const std::int16_t right = depth(solid.Left, solid.Width, mover.Left);
    const std::int16_t left = depth(mover.Left, mover.Width, solid.Left);

    if (above <= below && above <= right && above <= left) return Side::Above;
    if (below <= right && below <= left) return Side::Below;
    if (right <= left) return Side::Right;
    return Side::Left;
}

}  // namespace hopwick
