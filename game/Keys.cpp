#include "game/Game.h"
#include "scene/Convert.h"

namespace hopwick {

void Game::Form_KeyDown(int keyCode) {
    if (ended_) return;
    SceneObject& tovik = scene.Tovik;

    if (keyCode == kKeyRight) {
        XSpeed = 50;
        tovik.Picture = scene.TovikRight.Picture;
    } else if (keyCode == kKeyLeft) {
        XSpeed = -50;
        tovik.Picture = scene.TovikLeft.Picture;
    }

    if (keyCode == kKeyUp && YSpeed == 0) YSpeed = -50;

    if (keyCode == kKeySpace && tovik.Height == 855 && tovik.Width == 615 && HasFirePower()) {
        SceneObject& fireball = scene.Fireball;
        fireball.Left = ToFloat(static_cast<double>(tovik.Width) + tovik.Left);
        fireball.Top = tovik.Top;
        fireball.Visible = true;
        FireXSpeed = 40;
        FireYSpeed = 1;
        // The start picture is the player's own, so only TovikLeft's faces left.
        if (tovik.Picture == scene.TovikLeft.Picture) {
            fireball.Left = tovik.Left;
            FireXSpeed = -40;
        }
    }
}

void Game::Form_KeyUp(int keyCode) {
    if (ended_) return;
    if (keyCode == kKeyRight || keyCode == kKeyLeft) XSpeed = 0;
}

}  // namespace hopwick
