/*
 * Sets up each level by writing positions, sizes, colours and the window caption into the scene.
 * The caption is the level's identity: CurrentLevel reads it back through LevelCaption, so the
 * later set-ups must write Form1.Caption for the rules to know the level. LoadLevel1 writes no
 * caption and only rearranges its own objects. Each later set-up sends what it does not use out of
 * play with the Hide methods, which move those objects below the view rather than remove them.
 */
#include "game/Game.h"
#include "game/Rules.h"

namespace hopwick {

namespace {

void PlaceAt(SceneObject& object, float left, float top) {
    object.Left = left;
    object.Top = top;
}

// Left, then Top, then Visible: the order the set-ups write them in.
void PlaceAt(SceneObject& object, float left, float top, bool visible) {
    PlaceAt(object, left, top);
    object.Visible = visible;
}

// The castle's colours, for levels 1-3 and 1-4.
void DarkenForTheCastle(Scene& s, Form1Attributes& window) {
    // The window and the three labels change colour together.
    window.BackColor = palette::kCastleDark;
    for (SceneObject* label : {&s.livesLabel, &s.scoreTitle, &s.scoreLabel}) label->BackColor = palette::kCastleStone;
}

}  // namespace

std::string_view LevelCaption(int level) {
    static constexpr std::string_view kCaptions[kLevelCount] = {"Level 1-1", "Level 1-2", "Level 1-3", "Level 1-4"};
    return level >= 1 && level <= kLevelCount ? kCaptions[level - 1] : std::string_view();
}

// The caption is compared exactly, as every rule that asks for the level does.
int Game::CurrentLevel() const {
    // Returns the first match, and kNoLevel when the caption names none.
    for (int level = 1; level <= kLevelCount; ++level) {
        if (Form1.Caption == LevelCaption(level)) return level;
    }
    return kNoLevel;
}

void Game::LoadLevel(int level) {
    switch (level) {
    case 1: LoadLevel1(); break;
    case 2: LoadLevel2(); break;
    case 3: LoadLevel3(); break;
    case 4: LoadLevel4(); break;
    // Any other number, kNoLevel included, loads nothing, so a restart with an unknown caption
    // leaves the scene as it is.
    default: break;
    }
}

void Game::LoadLevel1() {
    Scene& s = scene;
    PlaceAt(s.Tovik, 2520, 4440);
    PlaceAt(s.bricks[0], 6240, 3840);
    PlaceAt(s.bricks[1], 7320, 3720);
    static constexpr float kBrickLefts[] = {9000, 9720, 10440, 13320, 14040, 14760, 15480};
    // Bricks from index 2 read kBrickLefts[i - 2]; with seven entries, at most nine bricks are
    // placed. All of them share one row at 3480.
    for (std::size_t i = 2; i < s.bricks.size(); ++i) PlaceAt(s.bricks[i], kBrickLefts[i - 2], 3480);
    // A broken brick was made invisible and moved left, and it is placed and shown again here.
    for (SceneObject& brick : s.bricks) brick.Visible = true;

    // Question block 0 keeps its place; blocks 1 to 4 and their faces move.
    static constexpr float kQuestionLefts[] = {11160, 11880, 12600, 16200};
    // Four entries cover blocks 1 to 4. Block 0 is only recoloured, which marks it unused again,
    // as the power-up checks require.
    for (std::size_t i = 1; i < s.questionBlocks.size(); ++i) PlaceAt(s.questionBlocks[i], kQuestionLefts[i - 1], 3480);
    for (SceneObject& block : s.questionBlocks) block.FillColor = palette::kQuestionBlock;
    // Each face gets its block's place, so it covers the block.
    for (std::size_t i = 1; i < s.questionFaces.size(); ++i) PlaceAt(s.questionFaces[i], kQuestionLefts[i - 1], 3480);
    for (SceneObject& face : s.questionFaces) face.Visible = true;

    PlaceAt(s.Wumpet, 16200, 4560, true);
    // Both power-ups stay hidden until a bumped question block releases them.
    PlaceAt(s.fireFlower, 8400, 3000, false);
    PlaceAt(s.mushroom, 11280, 3000, false);
}

void Game::LoadLevel2() {
    Scene& s = scene;
    s.floors[0].Top = 5220;
    s.floors[1].Top = 5220;
    // A lava field the width of the floors, over them.
    s.lava.Top = 5040;
    s.lava.Left = 0;
    s.lava.Width = sizes::kFloor.width;
    Form1.Caption = LevelCaption(2);
    PlaceAt(s.Tovik, kLevelStartLeft, 3120);
    PlaceAt(s.lifts[0], 240, 3480);
    // Lifts 1 to 3 start above the view; the edge lifts 0 and 4 start level with the player.
    PlaceAt(s.lifts[1], 4680, -375);
    PlaceAt(s.lifts[2], 9720, -375);
    PlaceAt(s.lifts[3], 14160, -375);
    PlaceAt(s.lifts[4], 15960, 3480);
    HideBricks();
    HideQuestionBlocks();
    HideEnemies();
    HidePowerUps();
}

void Game::LoadLevel3() {
    Scene& s = scene;
    // Floor 0 becomes one full-width castle floor; floors from 1 onward read kCeilingTops[i - 1],
    // so at most five floors are set.
    s.floors[0].Width = sizes::kFloor.width;
    s.floors[0].Top = 5040;
    s.floors[0].FillColor = palette::kCastleStone;
    // The ceiling: floors 1 to 4 stacked from the top of the hall.
    static constexpr float kCeilingTops[] = {1440, 960, 480, 0};
    for (std::size_t i = 1; i < s.floors.size(); ++i) {
        SceneObject& floor = s.floors[i];
        floor.Left = 0;
        floor.Top = kCeilingTops[i - 1];
        floor.Width = sizes::kFloor.width;
        floor.FillColor = palette::kCastleStone;
    }
    // The lava goes far below the hall, out of the player's reach.
    s.lava.Top = parked::kFarBelow;
    Form1.Caption = LevelCaption(3);
    DarkenForTheCastle(s, Form1);
    // Only Left is written, so the player keeps the height it had when level 1-2 ended.
    s.Tovik.Left = kLevelStartLeft;
    // Top 3840 is the height at which Tick makes the boss walk in level 1-3.
    PlaceAt(s.Boss, 17280, 3840);
    HideBricks();

    static constexpr float kQuestionLefts[] = {16320, 14880, 15600};
    for (std::size_t i = 0; i < 3; ++i) PlaceAt(s.questionBlocks[i], kQuestionLefts[i], 3840);
    // Blocks 3 and 4 go far below, lower than HideQuestionBlocks would put them.
    s.questionBlocks[3].Top = parked::kFarBelow;
    s.questionBlocks[4].Top = parked::kFarBelow;
    for (std::size_t i = 0; i < 3; ++i) s.questionBlocks[i].FillColor = palette::kQuestionBlock;
    // Runs after the blocks are placed, so the faces follow them.
    for (std::size_t i = 0; i < 3; ++i) PlaceAt(s.questionFaces[i], s.questionBlocks[i].Left, s.questionBlocks[i].Top);
    s.questionFaces[3].Top = parked::kFarBelow;
    s.questionFaces[4].Top = parked::kFarBelow;
    for (std::size_t i = 0; i < 3; ++i) s.questionFaces[i].Visible = true;

    PlaceAt(s.Wumpet, 10000, 4560, true);
    PlaceAt(s.Zorbin, 15240, 4320, true);
    PlaceAt(s.fireFlower, 16440, 3360, false);
    PlaceAt(s.mushroom, 15000, 3360, false);
    HideLifts();
}

void Game::LoadLevel4() {
    Scene& s = scene;
    // The floor stops short, and the lava written below catches a fall past its end.
    s.floors[0].Width = 12735;
    s.floors[0].FillColor = palette::kCastleStone;
    s.floors[1].Top = parked::kFarBelow;
    s.floors[2].Top = parked::kFarBelow;
    s.lava.Top = sizes::kSurface.height;  // under the floor, to catch a fall past its end
    Form1.Caption = LevelCaption(4);
    DarkenForTheCastle(s, Form1);
    Form1.Width = 11610;  // the window narrows for the boss's room
    // Reset on every load, so losing a life in level 1-4 restores the boss's full count too.
    BossJumpHits = 0;
    BossFireHits = 0;
    s.Tovik.Left = kLevelStartLeft;
    PlaceAt(s.Boss, 10000, 3960);
    static constexpr float kVolleyTops[] = {3960, 4220, 3500};
    for (std::size_t i = 0; i < s.bossVolley.size(); ++i) {
        // Reads Boss.Left written just above, so each projectile starts one attack width to the
        // boss's left.
        PlaceAt(s.bossVolley[i], s.Boss.Left - sizes::kBossAttack.width, kVolleyTops[i]);
    }
    HideBricks();
    HideQuestionBlocks();
    HideEnemies();
    HideLifts();
    HidePowerUps();
}

}  // namespace hopwick
