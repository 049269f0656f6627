// The contact side, the floors and the bricks.

#include <optional>

#include "support/GameTest.h"

namespace hopwick::test {
namespace {

// --- Contact side -----------------------------------------------------------

struct ContactCase {
    const char* what;
    SceneObject mover;
    std::optional<Side> side;
};

// Depths against the solid 0,0 100 x 100 are written as
// above / below / right / left.
TEST(ContactSideTest, LeastDepthWinsTiesGoAboveBelowRightLeft) {
    const SceneObject solid = Box(0, 0, 100, 100);
    const ContactCase cases[] = {
        {"5/145/75/75", Box(25, -45, 50, 50), Side::Above},
        {"145/5/75/75", Box(25, 95, 50, 50), Side::Below},
        {"75/75/5/145", Box(95, 25, 50, 50), Side::Right},
        {"75/75/145/5", Box(-45, 25, 50, 50), Side::Left},
        {"all four equal", Box(0, 0, 100, 100), Side::Above},
        {"above = below", Box(-100, 45, 400, 10), Side::Above},
        {"above = right", Box(95, -45, 50, 50), Side::Above},
        {"above = left", Box(-45, -45, 50, 50), Side::Above},
        {"below = right", Box(95, 95, 50, 50), Side::Below},
        {"below = left", Box(-45, 95, 50, 50), Side::Below},
        {"right = left", Box(-10, -150, 120, 400), Side::Right},
        {"edges touch", Box(100, 0, 50, 50), std::nullopt},
        {"zero width", Box(50, 50, 0, 10), std::nullopt},
        // Above is 2.5, rounded half to even to 2, which ties with right 2.
        {"above 2.5 = right 2", Box(98, -7.5f, 10, 10), Side::Above},
        // Above is 3.5, rounded to 4, more than right 3.
        {"above 3.5 > right 3", Box(97, -6.5f, 10, 10), Side::Right},
    };
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Contact(c.mover, solid), c.side);
    }
}

TEST(ContactSideTest, DepthsBeyondSixteenBitsSaturateInsteadOfWrapping) {
    // Above 5, below 15; the side depths are 40000 and would wrap negative.
    const SceneObject solid = Box(0, 0, 40000, 10);
    const SceneObject mover = Box(0, -5, 40000, 10);
    EXPECT_EQ(Contact(mover, solid), Side::Above);
}

// --- What all solid things share ---------------------------------------------

struct SolidCase {
    const char* name;
    SceneObject& (*get)(Scene&);
    void (Game::*check)();
};

const SolidCase kSolids[] = {
    {"floor", [](Scene& s) -> SceneObject& { return s.floors[2]; }, &Game::CheckFloors},
    {"brick", [](Scene& s) -> SceneObject& { return s.bricks[0]; }, &Game::CheckBricks},
    {"question block", [](Scene& s) -> SceneObject& { return s.questionBlocks[3]; }, &Game::CheckQuestionBlocks},
    {"platform", [](Scene& s) -> SceneObject& { return s.lifts[4]; }, &Game::CheckLifts},
};

// Floors, bricks, question blocks and platforms hold the player alike from
// above and at the sides, and nothing else changes: it lands on top, or it
// stops running and stays where it is, partly inside.
TEST_F(GameTest, SolidThingsHoldThePlayerAlikeFromAboveAndAtTheSides) {
    for (const SolidCase& kind : kSolids) {
        for (PlayerForm form : {PlayerForm::Small, PlayerForm::Big}) {
            game.SetPlayerForm(form);
            const float h = scene.Tovik.Height;
            SceneObject& solid = kind.get(scene);
            solid.Left = 5000;  // in the open, high above the ground
            solid.Top = 1000;
            const struct {
                const char* side;
                float left, top;
                Writes writes;
            } cases[] = {
                {"above", 5100, 1000 - h + 6, {W("Tovik.Top", 1000 - h), W("YSpeed", 0)}},
                {"left", 5000 - scene.Tovik.Width + 50, 1000, {W("XSpeed", 0)}},
                {"right", 5000 + solid.Width - 50, 1000, {W("XSpeed", 0)}},
            };
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << FormName(form) << " player on a " << kind.name << "'s " << c.side);
                PlacePlayer(c.left, c.top);
                game.YSpeed = 6;
                game.XSpeed = 50;
                const StateRecord before = Record(game);
                (game.*kind.check)();
                ExpectOnlyWrites(before, Record(game), c.writes);
            }
        }
    }
}

// --- Floors -----------------------------------------------------------------

// Level 1-1 has floors 0 and 1 at 0, 5040, 19095 x 495; the others are
// parked below. Floor 2 is used as an extra wall or ceiling.
class FloorTest : public GameTest {
protected:
    void PlaceFloor2(float left, float top, float width, float height) {
        scene.floors[2].Left = left;
        scene.floors[2].Top = top;
        scene.floors[2].Width = width;
        scene.floors[2].Height = height;
    }
};

TEST_F(FloorTest, StandingPlayerStaysOnTheGround) {
    Ticks(10);
    EXPECT_EQ(scene.Tovik.Top, 4425);
    EXPECT_EQ(game.YSpeed, 0);
    // Bottom edge exactly on the floor: no contact, nothing is touched.
    game.YSpeed = 7;
    game.XSpeed = 50;
    game.CheckFloors();
    EXPECT_EQ(scene.Tovik.Top, 4425);
    EXPECT_EQ(game.YSpeed, 7);
    EXPECT_EQ(game.XSpeed, 50);
}

TEST_F(FloorTest, FallingPlayerLandsInTheSameTick) {
    PlacePlayer(2520, 4415);
    game.YSpeed = 20;  // 21 after the step: 11 deep
    game.Tick();
    EXPECT_EQ(scene.Tovik.Top, 4425);
    EXPECT_EQ(game.YSpeed, 0);
}

TEST_F(FloorTest, BigPlayerLandsWithItsOwnHeight) {
    game.SetPlayerForm(PlayerForm::Big);
    PlacePlayer(2520, 4180);
    game.YSpeed = 9;
    game.Tick();
    EXPECT_EQ(scene.Tovik.Top, 5040 - 855);
    EXPECT_EQ(game.YSpeed, 0);
}

TEST_F(FloorTest, BumpLeavesThePlayerInsideAndItDriftsDownATwipATick) {
    PlaceFloor2(0, 3000, 19095, 495);  // underside at 3495
    PlacePlayer(2520, 3500);
    game.YSpeed = -10;
    game.Tick();  // step -9: 4 deep from below
    EXPECT_EQ(scene.Tovik.Top, 3491);
    EXPECT_EQ(game.YSpeed, 0);
    for (float top : {3492.0f, 3493.0f, 3494.0f}) {
        game.Tick();
        EXPECT_EQ(scene.Tovik.Top, top);
        EXPECT_EQ(game.YSpeed, 0);
    }
    game.Tick();  // clear of the ceiling: the fall begins
    EXPECT_EQ(scene.Tovik.Top, 3495);
    EXPECT_EQ(game.YSpeed, 1);
    game.Tick();
    EXPECT_EQ(scene.Tovik.Top, 3497);
    EXPECT_EQ(game.YSpeed, 2);
}

TEST_F(FloorTest, RunningIntoAWallStopsTheRunAndKeepsTheOverlap) {
    PlaceFloor2(5000, 4000, 1000, 1040);  // a wall standing on the ground
    PlacePlayer(5000 - 495, 4425);
    game.KeyDown(kKeyRight);
    game.Tick();
    EXPECT_EQ(scene.Tovik.Left, 4555);  // 50 deep, not pushed out
    EXPECT_EQ(scene.Tovik.Top, 4425);
    EXPECT_EQ(game.XSpeed, 0);
    EXPECT_EQ(game.YSpeed, 0);
    game.Tick();
    EXPECT_EQ(scene.Tovik.Left, 4555);
    // A repeat of the held arrow runs 50 deeper.
    game.KeyDown(kKeyRight);
    game.Tick();
    EXPECT_EQ(scene.Tovik.Left, 4605);
    EXPECT_EQ(game.XSpeed, 0);
}

TEST_F(FloorTest, TiesAtACornerLandOrBump) {
    // Wall 5000..6000 x 4000..5040 beside the small player (495 x 615).
    const struct {
        const char* what;
        float left, top;
        float top_after;
        std::int16_t yspeed_after, xspeed_after;
    } cases[] = {
        {"above 5 = right 5: lands", 5995, 3390, 3385, 0, 50},
        {"above 5 = left 5: lands", 4510, 3390, 3385, 0, 50},
        {"below 5 = right 5: bump", 5995, 5035, 5035, 0, 50},
        {"right 5 < above: side", 5995, 3400, 3400, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlaceFloor2(5000, 4000, 1000, 1040);
        PlacePlayer(c.left, c.top);
        game.XSpeed = 50;
        game.YSpeed = 3;
        game.CheckFloors();
        EXPECT_EQ(scene.Tovik.Left, c.left);
        EXPECT_EQ(scene.Tovik.Top, c.top_after);
        EXPECT_EQ(game.YSpeed, c.yspeed_after);
        EXPECT_EQ(game.XSpeed, c.xspeed_after);
    }
}

// --- Bricks -----------------------------------------------------------------

// Level 1-1 bricks: 0 at 6240, 3840 (855 x 255); 2 to 8 in a row at top
// 3480 (735 x 375, underside 3855), e.g. 2 at 9000, 5 at 13320, 6 at 14040.

class BrickTest : public GameTest {};

TEST_F(BrickTest, BumpFromBelowBreaksForBigAndStopsForSmall) {
    const struct {
        const char* what;
        float width, height;
        OleColor fireball;
        bool breaks;
        bool stops;
    } cases[] = {
        {"small", 495, 615, kRed, false, true},
        {"big", 615, 855, kRed, true, true},
        {"fire", 615, 855, kOrange, true, true},
        {"small with the fire colour", 495, 615, kOrange, false, true},
        {"neither size", 615, 615, kOrange, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game.LoadLevel1();
        scene.Tovik.Width = c.width;
        scene.Tovik.Height = c.height;
        scene.Fireball.FillColor = c.fireball;
        scene.scoreLabel.Caption = "0";
        PlacePlayer(9050, 3850);  // 5 into brick 2's underside, clear of brick 3
        game.YSpeed = -20;

        game.CheckBricks();

        const SceneObject& brick = scene.bricks[2];
        EXPECT_EQ(brick.Visible, !c.breaks);
        EXPECT_EQ(brick.Left, c.breaks ? -1000 : 9000);
        EXPECT_EQ(brick.Top, 3480);
        EXPECT_EQ(brick.Width, 735);
        EXPECT_EQ(brick.Height, 375);
        EXPECT_EQ(scene.Tovik.Top, c.stops ? 3855 : 3850);
        EXPECT_EQ(scene.Tovik.Left, 9050);
        EXPECT_EQ(game.YSpeed, c.stops ? 0 : -20);
        EXPECT_EQ(scene.scoreLabel.Caption, c.breaks ? "50" : "0");
        EXPECT_TRUE(scene.bricks[3].Visible);
        EXPECT_EQ(scene.bricks[3].Left, 9720);
    }
}

TEST_F(BrickTest, TwoBrokenBricksScoreOneHundred) {
    game.SetPlayerForm(PlayerForm::Big);
    PlacePlayer(9050, 3850);
    game.CheckBricks();
    PlacePlayer(10500, 3850);  // under brick 4 alone
    game.CheckBricks();
    EXPECT_FALSE(scene.bricks[4].Visible);
    EXPECT_EQ(scene.scoreLabel.Caption, "100");
}

TEST_F(BrickTest, JointOfTwoBricksBumpsOnlyTheLowerIndex) {
    // Bricks 5 (13320..14055) and 6 (14040..14775) share 15 twips.
    for (PlayerForm form : {PlayerForm::Big, PlayerForm::Small}) {
        SCOPED_TRACE(FormName(form));
        game.LoadLevel1();
        game.SetPlayerForm(form);
        scene.scoreLabel.Caption = "0";
        PlacePlayer(13800, 3850);  // over the joint, 5 into both undersides
        game.YSpeed = -20;
        game.CheckBricks();
        EXPECT_EQ(scene.bricks[5].Visible, form != PlayerForm::Big);
        EXPECT_TRUE(scene.bricks[6].Visible);
        EXPECT_EQ(scene.bricks[6].Left, 14040);
        EXPECT_EQ(scene.Tovik.Top, 3855);
        EXPECT_EQ(game.YSpeed, 0);
        EXPECT_EQ(scene.scoreLabel.Caption, form == PlayerForm::Big ? "50" : "0");
    }
}

TEST_F(BrickTest, BrokenBrickStaysSolidWhereItNowStands) {
    game.SetPlayerForm(PlayerForm::Big);
    PlacePlayer(6300, 4090);  // 5 into brick 0's underside (4095)
    game.CheckBricks();
    ASSERT_FALSE(scene.bricks[0].Visible);
    ASSERT_EQ(scene.bricks[0].Left, -1000);

    // Land on it at -1000..-145, top 3840, although it is not drawn.
    PlacePlayer(-900, 3840 - 855 + 2);
    game.YSpeed = 2;
    game.CheckBricks();
    EXPECT_EQ(scene.Tovik.Top, 3840 - 855);
    EXPECT_EQ(game.YSpeed, 0);
    EXPECT_EQ(scene.scoreLabel.Caption, "50");

    // Bumping it again from below "breaks" it again and scores again.
    PlacePlayer(-900, 4090);
    game.YSpeed = -5;
    game.CheckBricks();
    EXPECT_EQ(scene.Tovik.Top, 4095);
    EXPECT_EQ(game.YSpeed, 0);
    EXPECT_EQ(scene.scoreLabel.Caption, "100");
}

TEST_F(BrickTest, ParkedVisibleBrickIsSolid) {
    game.HideBricks();  // Top 5520, Left and visibility kept
    PlacePlayer(9100, 5520 - 615 + 4);
    game.YSpeed = 4;
    game.CheckBricks();
    EXPECT_EQ(scene.Tovik.Top, 5520 - 615);
    EXPECT_EQ(game.YSpeed, 0);
}

}  // namespace
}  // namespace hopwick::test
