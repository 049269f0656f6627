#include "game/Rules.h"
#include "physics/Solids.h"

namespace hopwick {

void Game::CheckQuestionBlocks() {
    CheckSolids(scene.questionBlocks, [this](SceneObject& block, std::size_t index) {
        // A used block is bumped all over again: it scores and releases anew.
        block.FillColor = palette::kUsedQuestionBlock;
        scene.questionFaces[index].Visible = false;
        PutUnder(block);
        AddScore(points::kQuestionBlock);
        // Blocks 0 and 1 hold the power-ups; bumping any block releases
        // them again once theirs are used.
        if (scene.questionBlocks[0].FillColor == palette::kUsedQuestionBlock) scene.fireFlower.Visible = true;
        if (scene.questionBlocks[1].FillColor == palette::kUsedQuestionBlock) scene.mushroom.Visible = true;
    });
}

}  // namespace hopwick
