#include "game/Rules.h"
#include "physics/Solids.h"

namespace hopwick {

void Game::CheckBricks() {
    CheckSolids(scene.bricks, [this](SceneObject& brick, std::size_t) {
        // A player of neither size, which only a script can make, is not stopped.
        if (IsBig()) {  // the fire form has the big size too
            brick.Visible = false;
            brick.Left = parked::kJustLeftOfView;
            PutUnder(brick);
            AddScore(points::kBrick);
        } else if (IsSmall()) {
            PutUnder(brick);
        }
    });
}

}  // namespace hopwick
