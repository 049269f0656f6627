#include "game/Game.h"
#include "game/Rules.h"
#include "base/Convert.h"

namespace hopwick {

namespace {

// A += n: the sum is formed in double precision and stored as a float.
void Move(float& attribute, double step) { attribute = ToFloat(attribute + step); }

// The boss walks only at the height where level 1-3 stands it.
constexpr float kBossWalkingTop = 3840;
// The volley is sent again once it has flown this far left, from one
// projectile's width left of the boss, with the outer two reset.
constexpr float kVolleyTurnsAt = 3360;
constexpr float kVolleyLowTop = 4320;
constexpr float kVolleyHighTop = 3600;

}  // namespace

void Game::Timer1_Timer() {
    if (ended_) return;
    Scene& s = scene;

    Move(s.Tovik.Left, XSpeed);
    const std::int16_t newYSpeed = AddSaturated(YSpeed, speeds::kFall);
    const std::int16_t newFireYSpeed = AddSaturated(FireYSpeed, speeds::kFall);
    YSpeed = newYSpeed;
    FireYSpeed = newFireYSpeed;
    Move(s.Tovik.Top, YSpeed);
    Move(s.Fireball.Left, FireXSpeed);
    Move(s.Fireball.Top, FireYSpeed);
    Move(s.Wumpet.Left, speeds::kWumpet);
    Move(s.Zorbin.Left, speeds::kZorbin);
    const int level = CurrentLevel();
    if (s.Boss.Top == kBossWalkingTop && level == 3) Move(s.Boss.Left, speeds::kBoss);

    if (level == 4) {
        AttackSpeed = speeds::kVolley;
        Move(s.BossAttack[0].Left, AttackSpeed);
        Move(s.BossAttack[1].Left, AttackSpeed);
        Move(s.BossAttack[1].Top, speeds::kVolleySpread);
        Move(s.BossAttack[2].Left, AttackSpeed);
        Move(s.BossAttack[2].Top, -speeds::kVolleySpread);
        // The three projectiles share one Left; the first one stands for the volley.
        if (s.BossAttack[0].Left <= kVolleyTurnsAt) {
            const float sendFrom = ToFloat(static_cast<double>(s.Boss.Left) - sizes::kBossAttack.width);
            s.BossAttack[0].Left = sendFrom;
            s.BossAttack[1].Left = sendFrom;
            s.BossAttack[1].Top = kVolleyLowTop;
            s.BossAttack[2].Left = sendFrom;
            s.BossAttack[2].Top = kVolleyHighTop;
        }
    }

    static constexpr void (Game::*kChecks[])() = {
        &Game::CheckLevelEnd,      &Game::MoveLifts,          &Game::CheckFloors,      &Game::CheckBlocks,
        &Game::CheckQuestionBlocks, &Game::CheckMovingBlocks, &Game::CheckMushroom,    &Game::CheckFireFlower,
        &Game::CheckLava,          &Game::CheckWumpet,        &Game::CheckZorbin,      &Game::FireballHitsWumpet,
        &Game::FireballHitsZorbin, &Game::FireballFloors,     &Game::FireballBlocks,   &Game::FireballGoldBlocks,
        &Game::FireballHitsBoss,   &Game::CheckBossAttack,    &Game::CheckBoss,
    };
    for (const auto check : kChecks) {
        (this->*check)();
        // Only the end of the program cuts a tick short.
        if (ended_) return;
    }
}

}  // namespace hopwick
