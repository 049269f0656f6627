#include "game/Game.h"
#include "game/Rules.h"
#include "base/Convert.h"

namespace hopwick {

void Game::KeyDown(int keyCode) {
    if (ended_) return;
    SceneObject& tovik = scene.Tovik;

    if (keyCode == kKeyRight) {
        XSpeed = speeds::kRun;
        tovik.Picture = scene.TovikRight.Picture;
    } else if (keyCode == kKeyLeft) {
        XSpeed = -speeds::kRun;
        tovik.Picture = scene.TovikLeft.Picture;
    }

    // Only while the vertical speed is zero: on the ground, or at the top of a jump.
    if (keyCode == kKeyUp && YSpeed == 0) YSpeed = speeds::kJump;

    if (keyCode == kKeySpace && CanShoot()) {
        SceneObject& fireball = scene.Fireball;
        fireball.Left = ToFloat(static_cast<double>(tovik.Width) + tovik.Left);
        fireball.Top = tovik.Top;
        fireball.Visible = true;
        FireXSpeed = speeds::kFireball;
        FireYSpeed = speeds::kFireballDrop;
        // The start picture is the player's own, so only TovikLeft's faces left.
        if (tovik.Picture == scene.TovikLeft.Picture) {
            fireball.Left = tovik.Left;
            FireXSpeed = -speeds::kFireball;
        }
    }
}

void Game::KeyUp(int keyCode) {
    if (ended_) return;
    if (keyCode == kKeyRight || keyCode == kKeyLeft) XSpeed = 0;
}

}  // namespace hopwick
