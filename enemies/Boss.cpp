#include "game/Game.h"
#include "game/Rules.h"
#include "base/Convert.h"
#include "scene/Rect.h"

namespace hopwick {

namespace {

// What it takes to defeat the boss; the two counts do not add up.
constexpr std::int16_t kLandingsToDefeat = 3;
constexpr std::int16_t kFireHitsToDefeat = 5;

}  // namespace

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
    // A landing counts and sends the player back to the start of the level.
    BossJumpHits = AddSaturated(BossJumpHits, 1);
    scene.Tovik.Left = kLevelStartLeft;
    if (BossJumpHits == kLandingsToDefeat) DefeatBoss();
}

void Game::FireballHitsBoss() {
    if (Overlaps(scene.Fireball, scene.Boss)) HitBoss();
}

void Game::HitBoss() {
    BossFireHits = AddSaturated(BossFireHits, 1);
    scene.Fireball.Left = ToFloat(static_cast<double>(scene.Tovik.Left) + scene.Tovik.Width);
    scene.Fireball.Visible = false;
    if (BossFireHits == kFireHitsToDefeat) DefeatBoss();
}

void Game::DefeatBoss() {
    scene.Boss.Visible = false;
    scene.Boss.Top = parked::kDefeatedBoss;
    for (SceneObject& projectile : scene.BossAttack) projectile.Visible = false;
}

}  // namespace hopwick
