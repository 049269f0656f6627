#include "game/Game.h"
#include "scene/Convert.h"
#include "scene/Rect.h"

namespace hopwick {

void Game::CheckBossAttack() {
    // Each projectile is judged against the player as the previous one left it.
    for (const SceneObject& projectile : scene.BossAttack) {
        if (const auto side = Contact(scene.Tovik, projectile)) Hurt(*side, projectile);
    }
}

void Game::CheckBoss() {
    const auto side = Contact(scene.Tovik, scene.Boss);
    if (!side) return;
    if (*side != Side::Above) {
        Hurt(*side, scene.Boss);
        return;
    }
    BossJumpHits = AddSaturated(BossJumpHits, 1);
    scene.Tovik.Left = 1200;
    if (BossJumpHits == 3) DefeatBoss();
}

void Game::FireballHitsBoss() {
    if (Overlaps(scene.Fireball, scene.Boss)) HitBoss();
}

void Game::HitBoss() {
    BossFireHits = AddSaturated(BossFireHits, 1);
    scene.Fireball.Left = ToFloat(static_cast<double>(scene.Tovik.Left) + scene.Tovik.Width);
    scene.Fireball.Visible = false;
    if (BossFireHits == 5) DefeatBoss();
}

void Game::DefeatBoss() {
    scene.Boss.Visible = false;
    scene.Boss.Top = 100000;
    for (SceneObject& projectile : scene.BossAttack) projectile.Visible = false;
}

}  // namespace hopwick
