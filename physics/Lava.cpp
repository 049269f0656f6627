#include "game/Game.h"
#include "scene/Rect.h"

namespace hopwick {

void Game::CheckLava() {
    // Any touch kills, from any side and in any form.
    if (Overlaps(scene.Tovik, scene.lava)) LoseLife();
}

}  // namespace hopwick
