#include "game/Game.h"

namespace hopwick {

namespace {
constexpr OleColor kUsedGold = 0x0000C0C0;
}

void Game::CheckQuestionBlocks() {
    SceneObject& tovik = scene.Tovik;
    for (std::size_t i = 0; i < scene.shpGoldBlock.size(); ++i) {
        SceneObject& block = scene.shpGoldBlock[i];
        const auto side = Contact(tovik, block);
        if (!side) continue;
        switch (*side) {
        case Side::Above: LandOn(block); break;
        case Side::Below:
            // A used block is bumped all over again: it scores and releases anew.
            block.FillColor = kUsedGold;
            scene.lblQ[i].Visible = false;
            PutUnder(block);
            AddScore(100);
            if (scene.shpGoldBlock[0].FillColor == kUsedGold) scene.imgFF.Visible = true;
            if (scene.shpGoldBlock[1].FillColor == kUsedGold) scene.imgMushroom.Visible = true;
            break;
        case Side::Right:
        case Side::Left: XSpeed = 0; break;
        }
    }
}

}  // namespace hopwick
