#include "game/Game.h"

namespace hopwick {

void Game::LoseLife() {
    // Restart the level being played; everything the set-up does not write
    // (form, speeds, fireball, score) carries over.
    const auto restartLevel = [this] {
        if (IsLevel("Level 1-1")) LoadLevel1();
        else if (IsLevel("Level 1-2")) LoadLevel2();
        else if (IsLevel("Level 1-3")) LoadLevel3();
        else if (IsLevel("Level 1-4")) LoadLevel4();
    };
    std::string& lives = scene.lblMessage.Caption;
    if (lives == "Lives: 3") {
        lives = "Lives: 2";
        restartLevel();
    } else if (lives == "Lives: 2") {
        lives = "Lives: 1";
        restartLevel();
    } else if (lives == "Lives: 1") {
        lives = "Lives: 0";
        platform_.ShowMessage("Game Over", "You Lose");
        EndProgram();
    }
}

}  // namespace hopwick
