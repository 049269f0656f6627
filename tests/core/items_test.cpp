// Question blocks, the two power-ups and the fireball's bounces.

#include <vector>

#include "support/GameTest.h"

namespace hopwick::test {
namespace {

// --- Question blocks ------------------------------------------------------

class QuestionBlockTest : public GameTest {
protected:
    // Puts the player 5 twips into the underside of question block i,
    // rising, well inside the block's width.
    void UnderBlock(int i) {
        // The x offset of 60 keeps the player clear of both side edges. The top is set 5 twips
        // above the block's bottom edge, so the two overlap only along the underside.
        const SceneObject& block = scene.questionBlocks[i];
        PlacePlayer(block.Left + 60, block.Top + block.Height - 5);
        // A negative vertical step means rising. Test HiddenLabelAndColourDoNotMakeABlockPassable
        // shows that a positive step into the same block lands the player on its top instead.
        game.YSpeed = -20;
    }
    // Only the block check runs here, not a whole tick, so gravity and the other checks cannot
    // change the result.
    void Bump(int i) {
        UnderBlock(i);
        game.CheckQuestionBlocks();
    }
};

// For each of the five blocks and both forms, one bump changes only that block's colour and face.
// It releases by index: block 0 shows the fire flower, block 1 the mushroom, and blocks 2 to 4
// release neither.
TEST_F(QuestionBlockTest, BumpUsesTheBlockAndReleasesByIndex) {
    for (int i = 0; i < 5; ++i) {
        for (bool big : {false, true}) {
            SCOPED_TRACE(testing::Message() << "block " << i << (big ? " big" : " small"));
            // LoadLevel1 on each pass undoes the previous pass's used block and released item.
            game.LoadLevel1();
            game.SetPlayerForm(big ? PlayerForm::Big : PlayerForm::Small);
            scene.scoreLabel.Caption = "0";
            UnderBlock(i);
            const float left = scene.Tovik.Left;
            const float blockLeft = scene.questionBlocks[i].Left;
            const float blockTop = scene.questionBlocks[i].Top;

            game.CheckQuestionBlocks();

            for (int j = 0; j < 5; ++j) {
                EXPECT_EQ(scene.questionBlocks[j].FillColor, j == i ? kUsedYellow : kYellow) << "block " << j;
                EXPECT_EQ(scene.questionFaces[j].Visible, j != i) << "label " << j;
                EXPECT_TRUE(scene.questionBlocks[j].Visible) << "block " << j;
            }
            EXPECT_EQ(scene.questionBlocks[i].Left, blockLeft);
            EXPECT_EQ(scene.questionBlocks[i].Top, blockTop);
            // The player's top moves to 375 below the block's top in both forms, while the block
            // itself and the player's left stay put.
            EXPECT_EQ(scene.Tovik.Top, blockTop + 375);
            EXPECT_EQ(scene.Tovik.Left, left);
            // A bump never changes the form: 855 is the big height and 615 the small one.
            EXPECT_EQ(scene.Tovik.Height, big ? 855 : 615);
            EXPECT_EQ(game.YSpeed, 0);
            // The score starts at "0", so a single bump is worth 100.
            EXPECT_EQ(scene.scoreLabel.Caption, "100");
            EXPECT_EQ(scene.fireFlower.Visible, i == 0);
            EXPECT_EQ(scene.mushroom.Visible, i == 1);
            // Released items show where the set-up left them.
            EXPECT_EQ(scene.fireFlower.Left, 8400);
            EXPECT_EQ(scene.mushroom.Left, 11280);
        }
    }
}

// A used block keeps paying. A second bump on block 1 adds another 100 and shows the mushroom
// again without moving it back.
TEST_F(QuestionBlockTest, UsedBlockScoresAgainAndReleasesAgain) {
    Bump(1);
    ASSERT_TRUE(scene.mushroom.Visible);
    // The mushroom collected: hidden, far to the left.
    scene.mushroom.Visible = false;
    // -1000000 is the left that collecting a mushroom writes, as MushroomByFormAndSide expects.
    scene.mushroom.Left = -1000000;

    Bump(1);
    EXPECT_EQ(scene.scoreLabel.Caption, "200");
    EXPECT_EQ(scene.questionBlocks[1].FillColor, kUsedYellow);
    EXPECT_TRUE(scene.mushroom.Visible);
    EXPECT_EQ(scene.mushroom.Left, -1000000);

    scene.mushroom.Visible = false;
    Bump(3);  // any block re-releases the items of used blocks 0 and 1
    EXPECT_EQ(scene.scoreLabel.Caption, "300");
    EXPECT_TRUE(scene.mushroom.Visible);
    EXPECT_EQ(scene.mushroom.Left, -1000000);
    // Block 0 was never bumped here, so the flower stays hidden even though a release happened.
    EXPECT_FALSE(scene.fireFlower.Visible);
}

// Block 3's face and shape are hidden, yet a small player falling 2 twips into its top (3480)
// still lands. The top snaps to 3480 - 615 = 2865 and the step drops to 0, so collision ignores
// Visible.
TEST_F(QuestionBlockTest, HiddenLabelAndColourDoNotMakeABlockPassable) {
    scene.questionFaces[3].Visible = false;
    scene.questionBlocks[3].Visible = false;
    PlacePlayer(12700, 3480 - 615 + 2);
    game.YSpeed = 2;
    game.CheckQuestionBlocks();
    EXPECT_EQ(scene.Tovik.Top, 3480 - 615);
    EXPECT_EQ(game.YSpeed, 0);
}

// --- Power-ups ----------------------------------------------------------------

constexpr PlayerForm kForms[] = {PlayerForm::Small, PlayerForm::Big, PlayerForm::Fire};
// These are the four sides PlaceAgainst can put the player on.
constexpr Place kSides[] = {Place::Above, Place::Below, Place::Right, Place::Left};

class PowerUpTest : public GameTest {
protected:
    // Level 1-1 afresh, with both power-ups hidden (the mushroom at 11280,
    // 3000, the flower at 8400, 3000) and `item` shown or not; the score at 0
    // and the player in `form` 5 twips into `item` on the given side.
    void Meet(SceneObject& item, bool shown, PlayerForm form, Place side) {
        // Each call reloads level 1-1, so the looped cases never see one another's changes.
        game.LoadLevel1();
        item.Visible = shown;
        scene.scoreLabel.Caption = "0";
        game.SetPlayerForm(form);
        // SetPlayerForm has to come first. PlaceAgainst uses the player's current width and height
        // to get an overlap of exactly 5 twips.
        const auto [left, top] = PlaceAgainst(item, {scene.Tovik.Width, scene.Tovik.Height}, side, 5);
        PlacePlayer(left, top);
    }
};

// From any side and any form, touching a shown mushroom leaves the player 615 x 855 in the same
// place. The fireball colour shows that a fire player keeps its form. A fire player's 800 is 500
// more than the others' 300, the same 500 a hidden mushroom pays a fire player in the next test.
TEST_F(PowerUpTest, MushroomByFormAndSide) {
    for (PlayerForm form : kForms) {
        for (Place side : kSides) {
            SCOPED_TRACE(testing::Message() << FormName(form) << " from " << PlaceName(side));
            Meet(scene.mushroom, true, form, side);
            const float left = scene.Tovik.Left;
            const float top = scene.Tovik.Top;

            game.CheckMushroom();

            EXPECT_EQ(scene.Tovik.Width, 615);
            EXPECT_EQ(scene.Tovik.Height, 855);
            EXPECT_EQ(scene.Tovik.Left, left);
            // The top is kept, so the taller body reaches 240 further down;
            // GrowingOnTheGroundSettlesAfterTheNextTick covers how that settles.
            EXPECT_EQ(scene.Tovik.Top, top);
            EXPECT_EQ(scene.Fireball.FillColor, form == PlayerForm::Fire ? kOrange : kRed);
            EXPECT_FALSE(scene.mushroom.Visible);
            EXPECT_EQ(scene.mushroom.Left, -1000000);
            // A collected mushroom is moved only sideways, to -1000000, and keeps its top of 3000.
            EXPECT_EQ(scene.mushroom.Top, 3000);
            EXPECT_EQ(scene.scoreLabel.Caption, form == PlayerForm::Fire ? "800" : "300");
        }
    }
}

// Two checks against a hidden mushroom change nothing for small and big players. A fire player
// gains 500 per check, hence "1000", though the mushroom stays hidden and at 11280.
TEST_F(PowerUpTest, HiddenMushroomPaysOnlyAFirePlayer) {
    for (PlayerForm form : kForms) {
        SCOPED_TRACE(FormName(form));
        Meet(scene.mushroom, false, form, Place::Above);
        const float width = scene.Tovik.Width;
        game.CheckMushroom();
        game.CheckMushroom();
        EXPECT_EQ(scene.Tovik.Width, width);
        EXPECT_FALSE(scene.mushroom.Visible);
        EXPECT_EQ(scene.mushroom.Left, 11280);
        EXPECT_EQ(scene.scoreLabel.Caption, form == PlayerForm::Fire ? "1000" : "0");
    }
}

// Three ticks at 500 each give the expected "1500".
TEST_F(PowerUpTest, FirePlayerOnBlockOneEarnsFromTheHiddenMushroomEveryTick) {
    // The hidden mushroom reaches 15 twips into question block 1's top.
    game.SetPlayerForm(PlayerForm::Fire);
    // A big body's bottom at 3480 rests on block 1's top, and x 11300 overlaps both block 1 (from
    // 11160) and the mushroom (from 11280).
    PlacePlayer(11300, 3480 - 855);
    Ticks(3);
    EXPECT_EQ(scene.Tovik.Top, 3480 - 855);
    EXPECT_EQ(scene.scoreLabel.Caption, "1500");
    EXPECT_FALSE(scene.mushroom.Visible);
}

// A shown flower makes every form 615 x 855 in place and pays 500. A small player only becomes
// big, keeping the red fireball, while big and fire players end orange.
TEST_F(PowerUpTest, FireFlowerByFormAndSide) {
    for (PlayerForm form : kForms) {
        for (Place side : kSides) {
            SCOPED_TRACE(testing::Message() << FormName(form) << " from " << PlaceName(side));
            Meet(scene.fireFlower, true, form, side);
            const float left = scene.Tovik.Left;
            const float top = scene.Tovik.Top;

            game.CheckFireFlower();

            // The flower ends at -1000 for a small player from below, or a big or fire player from
            // the right; every other case ends at -1000000.
            const bool nearLeft = form == PlayerForm::Small ? side == Place::Below : side == Place::Right;
            EXPECT_EQ(scene.Tovik.Width, 615);
            EXPECT_EQ(scene.Tovik.Height, 855);
            EXPECT_EQ(scene.Tovik.Left, left);
            EXPECT_EQ(scene.Tovik.Top, top);
            EXPECT_EQ(scene.Fireball.FillColor, form == PlayerForm::Small ? kRed : kOrange);
            EXPECT_FALSE(scene.fireFlower.Visible);
            EXPECT_EQ(scene.fireFlower.Left, nearLeft ? -1000 : -1000000);
            EXPECT_EQ(scene.fireFlower.Top, 3000);
            EXPECT_EQ(scene.scoreLabel.Caption, "500");
        }
    }
}

// A hidden flower is skipped entirely, with no change of size, colour, place or score for any form
// or side.
TEST_F(PowerUpTest, HiddenFireFlowerDoesNothing) {
    for (PlayerForm form : kForms) {
        for (Place side : kSides) {
            SCOPED_TRACE(testing::Message() << FormName(form) << " from " << PlaceName(side));
            Meet(scene.fireFlower, false, form, side);
            const float width = scene.Tovik.Width;
            game.CheckFireFlower();
            EXPECT_EQ(scene.Tovik.Width, width);
            EXPECT_EQ(scene.Fireball.FillColor, form == PlayerForm::Fire ? kOrange : kRed);
            EXPECT_EQ(scene.fireFlower.Left, 8400);
            EXPECT_FALSE(scene.fireFlower.Visible);
            EXPECT_EQ(scene.scoreLabel.Caption, "0");
        }
    }
}

TEST_F(PowerUpTest, GrowingOnTheGroundSettlesAfterTheNextTick) {
    PlacePlayer(2520, 4425);
    game.YSpeed = 0;
    // 2520 + 495 is the small player's right edge, so the mushroom overlaps it by 5 twips.
    scene.mushroom.Left = 2520 + 495 - 5;  // touching the player's right side
    scene.mushroom.Top = 4425;
    scene.mushroom.Visible = true;
    game.Tick();
    // After the first tick the player is big but its top is still 4425, so its bottom sits at
    // 5280, 240 below the ground top of 5040.
    EXPECT_EQ(scene.Tovik.Height, 855);
    EXPECT_EQ(scene.Tovik.Top, 4425);
    game.Tick();
    // The second tick pushes it up by that 240 to 4185 and leaves it standing.
    EXPECT_EQ(scene.Tovik.Top, 4425 - 240);
    EXPECT_EQ(game.YSpeed, 0);
}

// --- Fireball against terrain ----------------------------------------------

TEST_F(GameTest, FireballBouncesOffATopFaceLosingAFifth) {
    // Each pair is {speed in, speed out}. The speed is reversed and scaled by 0.8, rounded to the
    // nearest whole number. For example, 7 gives 5.6 and so -6, 3 gives 2.4 and so -2, and 1 gives
    // 0.8 and so -1. The int16 extremes show that no overflow occurs: -32768 gives 26214.
    const std::int16_t cases[][2] = {
        {1, -1},  {2, -2},   {3, -2},   {4, -3},  {5, -4}, {6, -5},  {7, -6},           {8, -6},
        {10, -8}, {20, -16}, {40, -32}, {-1, 1},  {-5, 4}, {31, -25}, {32767, -26214}, {-32768, 26214},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "FireYSpeed " << c[0]);
        scene.Fireball.Left = 1000;
        // 5040 is the floor's top and 255 the fireball's height, so 4785 is its resting top.
        scene.Fireball.Top = 5040 - 255 + 3;  // 3 into the floor's top
        game.FireYSpeed = c[0];
        game.FireXSpeed = 40;
        game.FireballFloors();
        EXPECT_EQ(game.FireYSpeed, c[1]);
        EXPECT_EQ(scene.Fireball.Top, 5040 - 255);
        EXPECT_EQ(scene.Fireball.Left, 1000);
        EXPECT_EQ(game.FireXSpeed, 40);
        // A bounce does not show a hidden fireball.
        EXPECT_FALSE(scene.Fireball.Visible);
    }
}

// Bricks bounce the fireball only off their top face. Overlaps into either side or the underside
// leave its speed, place and visibility as they were.
TEST_F(GameTest, FireballPassesThroughSidesAndUndersides) {
    // Brick 0: 6240..7095 x 3840..4095.
    const struct {
        const char* what;
        float left, top;
    } cases[] = {
        {"into the left side", 6240 - 255 + 5, 3900},
        {"into the right side", 7095 - 5, 3900},
        {"into the underside", 6500, 4095 - 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene.Fireball.Left = c.left;
        scene.Fireball.Top = c.top;
        scene.Fireball.Visible = true;
        game.FireYSpeed = 7;
        game.FireballBricks();
        EXPECT_EQ(game.FireYSpeed, 7);
        EXPECT_EQ(scene.Fireball.Left, c.left);
        EXPECT_EQ(scene.Fireball.Top, c.top);
        EXPECT_TRUE(scene.Fireball.Visible);
    }
}

TEST_F(GameTest, FireballBouncesOnBrokenBricksAndUsedQuestionBlocks) {
    scene.bricks[2].Visible = false;
    // A broken brick keeps its top of 3480, so the fireball still meets its top face at the moved
    // left.
    scene.bricks[2].Left = -1000;  // broken: -1000..-265, top 3480
    scene.Fireball.Left = -900;
    scene.Fireball.Top = 3480 - 255 + 4;
    game.FireYSpeed = 10;
    game.FireballBricks();
    // 10 × 0.8 = 8, reversed.
    EXPECT_EQ(game.FireYSpeed, -8);
    EXPECT_EQ(scene.Fireball.Top, 3480 - 255);

    scene.questionBlocks[1].FillColor = kUsedYellow;  // 11160, 3480
    scene.questionFaces[1].Visible = false;
    scene.Fireball.Left = 11300;
    scene.Fireball.Top = 3480 - 255 + 4;
    game.FireYSpeed = 5;
    game.FireballQuestionBlocks();
    // 5 × 0.8 = 4, reversed. Neither the used colour nor the hidden face stops the bounce.
    EXPECT_EQ(game.FireYSpeed, -4);
    EXPECT_EQ(scene.Fireball.Top, 3480 - 255);
}

TEST_F(GameTest, HiddenFireballBouncesFromTheStartForEver) {
    // At rest, its bottom edge 465 above the ground (top 5040).
    ASSERT_EQ(scene.Fireball.Top, 4320);
    ASSERT_EQ(game.FireYSpeed, 0);
    std::vector<int> bounces;
    // The loop stops at 16 bounces. The 400-tick cap ends it if the bounces ever stopped coming.
    for (int tick = 0; tick < 400 && bounces.size() < 16; ++tick) {
        game.Tick();
        if (game.FireYSpeed < 0 && scene.Fireball.Top == 5040 - 255) bounces.push_back(game.FireYSpeed);
    }
    // Each entry is 0.8 times the previous one, rounded: 25 then 20, 16, 12.8 to 13, 10.4 to 10,
    // and so on. It bottoms out at 2, because 2 × 0.8 = 1.6 rounds back to 2.
    const std::vector<int> expected = {-25, -20, -16, -13, -10, -8, -6, -5, -4, -3, -2, -2, -2, -2, -2, -2};
    EXPECT_EQ(bounces, expected);
    EXPECT_FALSE(scene.Fireball.Visible);
    // FireXSpeed starts at 0, so the left never leaves 2880.
    EXPECT_EQ(scene.Fireball.Left, 2880);
}

TEST_F(GameTest, HiddenFireballEndsInAFourTickCycle) {
    Ticks(400);
    std::vector<float> tops;
    std::vector<int> speeds;
    for (int i = 0; i < 8; ++i) {
        game.Tick();
        // 4785 is the resting top, so these values are offsets from the floor contact.
        tops.push_back(scene.Fireball.Top - 4785);
        speeds.push_back(game.FireYSpeed);
    }
    // The cycle repeats every four ticks whatever its phase.
    for (int i = 0; i < 4; ++i) {
        // Comparing entry i with i + 4 checks a period of four ticks whatever the phase at which
        // sampling began.
        EXPECT_EQ(tops[i], tops[i + 4]);
        EXPECT_EQ(speeds[i], speeds[i + 4]);
    }
    for (float top : tops) {
        EXPECT_LE(top, 0);
        EXPECT_GE(top, -1);
    }
}

}  // namespace
}  // namespace hopwick::test
