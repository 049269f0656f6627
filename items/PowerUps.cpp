#include "game/Game.h"
#include "game/Rules.h"
#include "scene/Rect.h"

namespace hopwick {

void Game::CheckMushroom() {
    SceneObject& mushroom = scene.mushroom;
    // Every side acts alike, so the overlap alone decides.
    if (!Overlaps(scene.Tovik, mushroom)) return;
    if (mushroom.Visible) {
        Grow();
        mushroom.Visible = false;
        mushroom.Left = parked::kFarLeft;
        AddScore(points::kMushroom);
    }
    // Scores for a fire player even while the mushroom waits hidden.
    if (HasFirePower()) AddScore(points::kMushroomWithFirePower);
}

void Game::CheckFireFlower() {
    SceneObject& flower = scene.fireFlower;
    const auto side = Contact(scene.Tovik, flower);
    if (!side || !flower.Visible) return;

    // A small player only grows; any other gains fire power.
    const bool wasSmall = IsSmall();
    if (wasSmall) Grow();
    else GainFirePower();
    flower.Visible = false;
    // Picked from below by a small player or from the right by any other,
    // the flower is parked just left of the view; otherwise far away.
    const bool parkNear = (*side == Side::Below && wasSmall) || (*side == Side::Right && !wasSmall);
    flower.Left = parkNear ? parked::kJustLeftOfView : parked::kFarLeft;
    AddScore(points::kFireFlower);
}

}  // namespace hopwick
