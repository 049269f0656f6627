#include "game/Game.h"
#include "game/Rules.h"

namespace hopwick {

// Parking moves a group below the view; only Top changes, so a parked
// object keeps its visibility and stays solid where it now stands.
void Game::ParkTops(std::span<SceneObject> objects, float top) {
    for (SceneObject& object : objects) object.Top = top;
}

void Game::HideBricks() { ParkTops(scene.bricks, parked::kJustBelowView); }

void Game::HideQuestionBlocks() {
    ParkTops(scene.questionBlocks, parked::kJustBelowView);
    ParkTops(scene.questionFaces, parked::kJustBelowView);
}

void Game::HideEnemies() {
    ParkTops({&scene.Wumpet, 1}, parked::kFarBelow);
    ParkTops({&scene.Zorbin, 1}, parked::kFarBelow);
}

void Game::HidePowerUps() {
    ParkTops({&scene.mushroom, 1}, parked::kPowerUpsBelowView);
    ParkTops({&scene.fireFlower, 1}, parked::kPowerUpsBelowView);
}

void Game::HideLifts() { ParkTops(scene.lifts, parked::kFarBelow); }

}  // namespace hopwick
