#include "game/Game.h"

namespace hopwick {

void Game::CheckBlocks() {
    SceneObject& tovik = scene.Tovik;
    for (SceneObject& brick : scene.shpBlock) {
        const auto side = Contact(tovik, brick);
        if (!side) continue;
        switch (*side) {
        case Side::Above: LandOn(brick); break;
        case Side::Below:
            if (IsBig()) {  // the fire form has the big size too
                brick.Visible = false;
                brick.Left = -1000;
                PutUnder(brick);
                AddScore(50);
            } else if (IsSmall()) {
                PutUnder(brick);
            }
            break;
        case Side::Right:
        case Side::Left: XSpeed = 0; break;
        }
    }
}

}  // namespace hopwick
