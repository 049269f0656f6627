/*
 * Settles the player on a solid's top or just under its bottom, and stops its vertical speed
 * either way.
 */
#include "game/Game.h"
#include "base/Convert.h"

namespace hopwick {

void Game::LandOn(const SceneObject& solid) {
    YSpeed = 0;
    scene.Tovik.Top = ToFloat(static_cast<double>(solid.Top) - scene.Tovik.Height);
}

void Game::PutUnder(const SceneObject& solid) {
    scene.Tovik.Top = ToFloat(static_cast<double>(solid.Top) + solid.Height);
    YSpeed = 0;
}

}  // namespace hopwick
