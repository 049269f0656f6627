#include "game/Game.h"
#include "scene/Convert.h"
#include "scene/Rect.h"

namespace hopwick {

void Game::Hurt(Side side, const SceneObject& opponent) {
    if (HasFirePower()) {
        scene.Fireball.FillColor = 255;
        return;
    }
    if (IsBig()) {
        scene.Tovik.Height = 615;
        scene.Tovik.Width = 495;
        // Touched from a side, the shrunk player is pushed clear of the opponent.
        if (side == Side::Right) {
            scene.Tovik.Left = ToFloat(static_cast<double>(opponent.Left) + opponent.Width + 120);
        } else if (side == Side::Left) {
            scene.Tovik.Left = ToFloat(opponent.Left - 500.0);
        }
        return;
    }
    if (IsSmall()) LoseLife();
}

void Game::CheckWalker(SceneObject& enemy, void (Game::*kill)()) {
    const auto side = Contact(scene.Tovik, enemy);
    if (!side) return;
    if (*side == Side::Above) {
        (this->*kill)();  // a stomp: no bounce, the speeds stay
    } else {
        Hurt(*side, enemy);
    }
}

void Game::Kill(SceneObject& enemy, double points) {
    enemy.Top = 10000;
    enemy.Visible = false;
    AddScore(points);
    scene.Fireball.Left = ToFloat(static_cast<double>(scene.Tovik.Left) + scene.Tovik.Width);
    scene.Fireball.Top = scene.Tovik.Top;
    scene.Fireball.Visible = false;
}

void Game::CheckWumpet() { CheckWalker(scene.Wumpet, &Game::KillWumpet); }

void Game::CheckZorbin() { CheckWalker(scene.Zorbin, &Game::KillZorbin); }

void Game::FireballHitsWumpet() {
    if (Overlaps(scene.Fireball, scene.Wumpet)) KillWumpet();
}

void Game::FireballHitsZorbin() {
    if (Overlaps(scene.Fireball, scene.Zorbin)) KillZorbin();
}

void Game::KillWumpet() { Kill(scene.Wumpet, 150); }

void Game::KillZorbin() { Kill(scene.Zorbin, 175); }

}  // namespace hopwick
