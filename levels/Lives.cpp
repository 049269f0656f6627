#include <string_view>

#include "game/Game.h"

namespace hopwick {

namespace {

constexpr int kMostLives = 3;

std::string_view LivesCaption(int lives) {
    static constexpr std::string_view kCaptions[] = {"Lives: 0", "Lives: 1", "Lives: 2", "Lives: 3"};
    return kCaptions[lives];
}

}  // namespace

// The caption is compared exactly, as LoseLife compares it.
int Game::LivesLeft() const {
    for (int lives = 0; lives <= kMostLives; ++lives) {
        if (scene.livesLabel.Caption == LivesCaption(lives)) return lives;
    }
    return -1;
}

void Game::LoseLife() {
    // With no life left (the game-over box is open) or an unknown caption,
    // nothing happens.
    const int lives = LivesLeft();
    if (lives < 1) return;
    scene.livesLabel.Caption = LivesCaption(lives - 1);
    if (lives == 1) {
        platform_.ShowMessage("Game Over", "You Lose");
        EndProgram();
        return;
    }
    // Restart the level being played; everything the set-up does not write
    // (form, speeds, fireball, score) carries over.
    LoadLevel(CurrentLevel());
}

}  // namespace hopwick
