#include "game/Game.h"

namespace hopwick {

void Game::CheckLevelEnd() {
    // The player must walk wholly out at the right edge: Left alone counts.
    const bool outAtRight = scene.Tovik.Left >= 19080;
    if (outAtRight && IsLevel("Level 1-1")) {
        LoadLevel2();
    } else if (outAtRight && IsLevel("Level 1-2")) {
        LoadLevel3();
    } else if (outAtRight && IsLevel("Level 1-3")) {
        LoadLevel4();
    } else if (IsLevel("Level 1-4") && !scene.Boss.Visible) {
        platform_.ShowMessage("YOU WIN!!!!!", "Congradulations!!! :D");
        EndProgram();
    }
}

}  // namespace hopwick
