#include "game/Game.h"
#include "scene/Convert.h"

namespace hopwick {

void Game::MoveLifts() {
    auto lifts = std::span(scene.MovingBlock).subspan(1, 3);
    if (IsLevel("Level 1-2")) {
        for (SceneObject& lift : lifts) lift.Top = ToFloat(lift.Top - 30.0);
    }

    // The band is measured from the window's top on the screen, and the
    // lifts' tops are combined bitwise: both are how the lifts have always
    // wrapped, odd as that is.
    const float windowTop = platform_.WindowTop();
    const std::int32_t a = ToInt32(scene.MovingBlock[1].Top);
    const std::int32_t b = ToInt32(scene.MovingBlock[2].Top);
    if (scene.MovingBlock[3].Top < windowTop && (a & b) != 0) {
        const float restart = ToFloat(static_cast<double>(Form1.ScaleHeight) + windowTop);
        for (SceneObject& lift : lifts) lift.Top = restart;
    }
}

void Game::CheckMovingBlocks() {
    SceneObject& tovik = scene.Tovik;
    for (const SceneObject& block : scene.MovingBlock) {
        const auto side = Contact(tovik, block);
        if (!side) continue;
        switch (*side) {
        case Side::Above: LandOn(block); break;
        // Unlike a floor, a platform pushes the player out below it.
        case Side::Below: PutUnder(block); break;
        case Side::Right:
        case Side::Left: XSpeed = 0; break;
        }
    }
}

}  // namespace hopwick
