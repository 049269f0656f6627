#include "game/Game.h"
#include "game/Rules.h"
#include "base/Convert.h"
#include "scene/Rect.h"

namespace hopwick {

namespace {

// A player shrunk by a touch at its side is put clear of the opponent: a gap
// beyond its right edge, or a small player's width and a little more before
// its left edge.
constexpr double kPushedRightGap = 120;
constexpr double kPushedLeftBy = 500;

}  // namespace

// The hurt rule: fire power goes first, then the big size, then a life.
void Game::Hurt(Side side, const SceneObject& opponent) {
    if (HasFirePower()) {
        LoseFirePower();
        return;
    }
    if (IsBig()) {
        Shrink();
        if (side == Side::Right) {
            scene.Tovik.Left = ToFloat(static_cast<double>(opponent.Left) + opponent.Width + kPushedRightGap);
        } else if (side == Side::Left) {
            scene.Tovik.Left = ToFloat(opponent.Left - kPushedLeftBy);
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
    enemy.Top = parked::kFarBelow;
    enemy.Visible = false;
    AddScore(points);
    // The fireball is put away at the player's top right corner, even in flight.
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

void Game::KillWumpet() { Kill(scene.Wumpet, points::kWumpet); }

void Game::KillZorbin() { Kill(scene.Zorbin, points::kZorbin); }

}  // namespace hopwick
