#include "physics/Solids.h"

namespace hopwick {

void Game::CheckFloors() {
    // A head against a floor only stops the rise: the player stays inside
    // and sinks out of it a twip a tick.
    CheckSolids(scene.floors, [this](const SceneObject&, std::size_t) { YSpeed = 0; });
}

}  // namespace hopwick
