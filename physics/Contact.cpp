#include "game/Game.h"
#include "scene/Convert.h"
#include "scene/Rect.h"

namespace hopwick {

std::optional<Side> Contact(const SceneObject& mover, const SceneObject& solid) {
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

void Game::LandOn(const SceneObject& solid) {
    YSpeed = 0;
    scene.Tovik.Top = ToFloat(static_cast<double>(solid.Top) - scene.Tovik.Height);
}

void Game::PutUnder(const SceneObject& solid) {
    scene.Tovik.Top = ToFloat(static_cast<double>(solid.Top) + solid.Height);
    YSpeed = 0;
}

}  // namespace hopwick
