#include "game/Game.h"
#include "scene/Rect.h"

namespace hopwick {

namespace {
constexpr float kCollectedLeft = -1000000;
}

void Game::CheckMushroom() {
    SceneObject& mushroom = scene.imgMushroom;
    // Every side acts alike, so the overlap alone decides.
    if (!Overlaps(scene.Tovik, mushroom)) return;
    if (mushroom.Visible) {
        scene.Tovik.Width = 615;
        scene.Tovik.Height = 855;
        mushroom.Visible = false;
        mushroom.Left = kCollectedLeft;
        AddScore(300);
    }
    // Scores for a fire player even while the mushroom waits hidden.
    if (HasFirePower()) AddScore(500);
}

void Game::CheckFireFlower() {
    SceneObject& flower = scene.imgFF;
    const auto side = Contact(scene.Tovik, flower);
    if (!side || !flower.Visible) return;

    const bool wasSmall = IsSmall();
    if (wasSmall) {
        scene.Tovik.Height = 855;
        scene.Tovik.Width = 615;
    } else {
        scene.Fireball.FillColor = 33023;
    }
    flower.Visible = false;
    const bool nearPark = (*side == Side::Below && wasSmall) || (*side == Side::Right && !wasSmall);
    flower.Left = nearPark ? -1000 : kCollectedLeft;
    AddScore(500);
}

}  // namespace hopwick
