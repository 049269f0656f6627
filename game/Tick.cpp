#include "game/Game.h"
#include "game/Rules.h"
#include "base/Convert.h"

namespace hopwick {

namespace {

// A += n: the sum is formed in double precision and stored as a float.
void Move(float& attribute, double step) { attribute = ToFloat(attribute + step); }

// The boss walks only at the height where level 1-3 stands it.
constexpr float kBossWalkingTop = 3840;

}  // namespace

void Game::Tick() {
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

    if (level == 4) MoveBossVolley();

    for (const Procedure& check : kTickChecks) {
        (this->*check.run)();
        // Only the end of the program cuts a tick short.
        if (ended_) return;
    }
}

}  // namespace hopwick
