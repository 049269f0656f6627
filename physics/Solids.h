#pragma once

#include <cstddef>
#include <span>

#include "game/Game.h"

namespace hopwick {

// Floors, lifts, bricks and question blocks all hold the player the same
// way from above and from the sides: it lands on top, and at a side it stops
// running but stays where it is, partly inside.
template <typename FromBelow>
void Game::CheckSolids(std::span<SceneObject> solids, FromBelow fromBelow) {
    for (std::size_t i = 0; i < solids.size(); ++i) {
        SceneObject& solid = solids[i];
        const auto side = Contact(scene.Tovik, solid);
        if (!side) continue;
        switch (*side) {
        case Side::Above: LandOn(solid); break;
        case Side::Below: fromBelow(solid, i); break;
        case Side::Right:
        case Side::Left: XSpeed = 0; break;
        }
    }
}

}  // namespace hopwick
