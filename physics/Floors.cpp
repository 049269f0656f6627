#include "game/Game.h"
#include "scene/Convert.h"

namespace hopwick {

void Game::CheckFloors() {
    SceneObject& tovik = scene.Tovik;
    for (const SceneObject& floor : scene.shpFloor) {
        const auto side = Contact(tovik, floor);
        if (!side) continue;
        switch (*side) {
        case Side::Above: LandOn(floor); break;
        case Side::Below: YSpeed = 0; break;
        case Side::Right:
        case Side::Left: XSpeed = 0; break;
        }
    }
}

}  // namespace hopwick
