#include "game/Rules.h"
#include "physics/Solids.h"
#include "base/Convert.h"

namespace hopwick {

void Game::MoveLifts() {
    auto lifts = std::span(scene.lifts).subspan(1, 3);
    if (CurrentLevel() == 2) {
        for (SceneObject& lift : lifts) lift.Top = ToFloat(static_cast<double>(lift.Top) + speeds::kLiftRise);
    }

    // The band is measured from the window's top on the screen, and the
    // lifts' tops are combined bitwise: both are how the lifts have always
    // wrapped, odd as that is.
    const float windowTop = platform_.WindowTop();
    const std::int32_t a = ToInt32(scene.lifts[1].Top);
    const std::int32_t b = ToInt32(scene.lifts[2].Top);
    if (scene.lifts[3].Top < windowTop && (a & b) != 0) {
        const float restart = ToFloat(static_cast<double>(Form1.ScaleHeight) + windowTop);
        for (SceneObject& lift : lifts) lift.Top = restart;
    }
}

void Game::CheckLifts() {
    // Unlike a floor, a platform pushes the player out below it.
    CheckSolids(scene.lifts, [this](const SceneObject& block, std::size_t) { PutUnder(block); });
}

}  // namespace hopwick
