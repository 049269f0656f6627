#include "game/Game.h"

namespace hopwick {

void Game::CheckLevelEnd() {
    const int level = CurrentLevel();
    if (level == kLevelCount) {
        // The last level ends with the boss, not at the edge. The text keeps
        // its old spelling on purpose.
        if (!scene.Boss.Visible) {
            platform_.ShowMessage("YOU WIN!!!!!", "Congradulations!!! :D");
            EndProgram();
        }
        return;
    }
    // The player must walk wholly out at the right edge: Left alone counts.
    const bool outAtRight = scene.Tovik.Left >= sizes::kSurface.width;
    if (outAtRight && level != kNoLevel) LoadLevel(level + 1);
}

}  // namespace hopwick
