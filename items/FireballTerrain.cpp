#include "game/Game.h"
#include "game/Rules.h"
#include "base/Convert.h"

namespace hopwick {

namespace {

// The fireball bounces off the top face of terrain, losing a fifth of its
// speed, and passes through sides and undersides.
void Bounce(SceneObject& fireball, std::int16_t& fireYSpeed, std::span<const SceneObject> terrain) {
    for (const SceneObject& object : terrain) {
        if (Contact(fireball, object) != Side::Above) continue;
        fireYSpeed = ToInt16(fireYSpeed * speeds::kBounce);
        fireball.Top = ToFloat(static_cast<double>(object.Top) - fireball.Height);
    }
}

}  // namespace

void Game::FireballFloors() { Bounce(scene.Fireball, FireYSpeed, scene.floors); }

void Game::FireballBricks() { Bounce(scene.Fireball, FireYSpeed, scene.bricks); }

void Game::FireballQuestionBlocks() { Bounce(scene.Fireball, FireYSpeed, scene.questionBlocks); }

}  // namespace hopwick
