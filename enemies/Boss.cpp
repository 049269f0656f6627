#include <array>

#include "game/Game.h"
#include "game/Rules.h"
#include "base/Convert.h"
#include "scene/Rect.h"

namespace hopwick {

namespace {

// What it takes to defeat the boss; the two counts do not add up.
constexpr std::int16_t kLandingsToDefeat = 3;
constexpr std::int16_t kFireHitsToDefeat = 5;

// The volley is sent again once it has flown this far left, from one
// projectile's width left of the boss, with the outer two reset.
constexpr float kVolleyTurnsAt = 3360;
constexpr float kVolleyLowTop = 4320;
constexpr float kVolleyHighTop = 3600;

// A += n: the sum is formed in double precision and stored as a float.
void Move(float& attribute, double step) { attribute = ToFloat(attribute + step); }

}  // namespace

void Game::MoveBossVolley() {
    std::array<SceneObject, 3>& volley = scene.bossVolley;
    AttackSpeed = speeds::kVolley;
    Move(volley[0].Left, AttackSpeed);
    Move(volley[1].Left, AttackSpeed);
    Move(volley[1].Top, speeds::kVolleySpread);
    Move(volley[2].Left, AttackSpeed);
    Move(volley[2].Top, -speeds::kVolleySpread);
    // The three projectiles share one Left; the first one stands for the volley.
    if (volley[0].Left <= kVolleyTurnsAt) {
        const float sendFrom = ToFloat(static_cast<double>(scene.Boss.Left) - sizes::kBossAttack.width);
        volley[0].Left = sendFrom;
        volley[1].Left = sendFrom;
        volley[1].Top = kVolleyLowTop;
        volley[2].Left = sendFrom;
        volley[2].Top = kVolleyHighTop;
    }
}

void Game::CheckBossVolley() {
    // Each projectile is judged against the player as the previous one left it.
    for (const SceneObject& projectile : scene.bossVolley) {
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
    for (SceneObject& projectile : scene.bossVolley) projectile.Visible = false;
}

}  // namespace hopwick
