#include "game/Game.h"
#include "scene/Convert.h"

namespace hopwick {

namespace {

// A += n: the sum is formed in double precision and stored as a float.
void Move(float& attribute, double step) { attribute = ToFloat(attribute + step); }

}  // namespace

void Game::Timer1_Timer() {
    if (ended_) return;
    Scene& s = scene;

    Move(s.Tovik.Left, XSpeed);
    const std::int16_t newYSpeed = AddSaturated(YSpeed, 1);
    const std::int16_t newFireYSpeed = AddSaturated(FireYSpeed, 1);
    YSpeed = newYSpeed;
    FireYSpeed = newFireYSpeed;
    Move(s.Tovik.Top, YSpeed);
    Move(s.Fireball.Left, FireXSpeed);
    Move(s.Fireball.Top, FireYSpeed);
    Move(s.Wumpet.Left, -10);
    Move(s.Zorbin.Left, -5);
    if (s.Boss.Top == 3840 && IsLevel("Level 1-3")) Move(s.Boss.Left, 10);

    if (IsLevel("Level 1-4")) {
        AttackSpeed = -10;
        Move(s.BossAttack[0].Left, AttackSpeed);
        Move(s.BossAttack[1].Left, AttackSpeed);
        Move(s.BossAttack[1].Top, 3);
        Move(s.BossAttack[2].Left, AttackSpeed);
        Move(s.BossAttack[2].Top, -3);
        // The three projectiles share one Left; the first one stands for the volley.
        if (s.BossAttack[0].Left <= 3360) {
            const float sendFrom = ToFloat(s.Boss.Left - 855.0);
            s.BossAttack[0].Left = sendFrom;
            s.BossAttack[1].Left = sendFrom;
            s.BossAttack[1].Top = 4320;
            s.BossAttack[2].Left = sendFrom;
            s.BossAttack[2].Top = 3600;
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
