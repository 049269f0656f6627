#include "game/Game.h"

namespace hopwick {

// Parking moves a group below the view; only Top changes, so a parked
// object keeps its visibility and stays solid where it now stands.
void Game::ParkTops(std::span<SceneObject> objects, float top) {
    for (SceneObject& object : objects) object.Top = top;
}

void Game::HideBlocks() { ParkTops(scene.shpBlock, 5520); }

void Game::HideQuestionBlocks() {
    ParkTops(scene.shpGoldBlock, 5520);
    ParkTops(scene.lblQ, 5520);
}

void Game::HideEnemies() {
    ParkTops({&scene.Wumpet, 1}, 10000);
    ParkTops({&scene.Zorbin, 1}, 10000);
}

void Game::HidePowerUps() {
    ParkTops({&scene.imgMushroom, 1}, 5820);
    ParkTops({&scene.imgFF, 1}, 5820);
}

void Game::HideMovingBlocks() { ParkTops(scene.MovingBlock, 10000); }

}  // namespace hopwick
