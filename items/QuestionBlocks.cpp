#include "game/Rules.h"
#include "physics/Solids.h"

namespace hopwick {

void Game::CheckQuestionBlocks() {
    CheckSolids(scene.shpGoldBlock, [this](SceneObject& block, std::size_t index) {
        // A used block is bumped all over again: it scores and releases anew.
        block.FillColor = palette::kUsedQuestionBlock;
        scene.lblQ[index].Visible = false;
        PutUnder(block);
        AddScore(points::kQuestionBlock);
        // Blocks 0 and 1 hold the power-ups; bumping any block releases
        // them again once theirs are used.
        if (scene.shpGoldBlock[0].FillColor == palette::kUsedQuestionBlock) scene.imgFF.Visible = true;
        if (scene.shpGoldBlock[1].FillColor == palette::kUsedQuestionBlock) scene.imgMushroom.Visible = true;
    });
}

}  // namespace hopwick
