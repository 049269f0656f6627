// The key handlers: running and facing, jumping, shooting, key-up.

#include "support/GameTest.h"

namespace hopwick::test {
namespace {

class KeysTest : public GameTest {
protected:
    // The fireball somewhere recognisable, with speeds no handler writes.
    void MarkFireball() {
        // A launch writes Left as the player's left or left + 615, FireXSpeed as ±40 and
        // FireYSpeed as 1, and none of those equal these values, so any launch shows up.
        scene.Fireball.Left = 777;
        scene.Fireball.Top = 888;
        scene.Fireball.Visible = false;
        game.FireXSpeed = 12;
        game.FireYSpeed = -7;
    }
};

TEST_F(KeysTest, PlayerStartsWithItsOwnPicture) {
    EXPECT_EQ(scene.Tovik.Picture, PictureId::Tovik);
    EXPECT_NE(scene.Tovik.Picture, scene.TovikRight.Picture);
    EXPECT_NE(scene.Tovik.Picture, scene.TovikLeft.Picture);
}

// Right sets a run of +50 and left -50, each swapping the picture. The player's small size, start
// place 2520, 4440 and vertical step stay unchanged.
TEST_F(KeysTest, ArrowsSetTheRunAndTurnThePicture) {
    game.KeyDown(kKeyRight);
    EXPECT_EQ(game.XSpeed, 50);
    EXPECT_EQ(scene.Tovik.Picture, scene.TovikRight.Picture);
    game.KeyDown(kKeyLeft);
    EXPECT_EQ(game.XSpeed, -50);
    EXPECT_EQ(scene.Tovik.Picture, scene.TovikLeft.Picture);
    EXPECT_EQ(scene.Tovik.Width, 495);
    EXPECT_EQ(scene.Tovik.Height, 615);
    EXPECT_EQ(scene.Tovik.Left, 2520);
    EXPECT_EQ(scene.Tovik.Top, 4440);
    EXPECT_EQ(game.YSpeed, 0);
}

TEST_F(KeysTest, JumpOnlyWhenTheVerticalStepIsZero) {
    // Each pair is {step before, step after}. Only an exact 0 becomes -50; every other value, down
    // to -32768, is left alone, and XSpeed is never touched.
    const std::int16_t cases[][2] = {{0, -50}, {1, 1}, {-1, -1}, {-50, -50}, {30, 30}, {-32768, -32768}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "YSpeed " << c[0]);
        game.YSpeed = c[0];
        game.XSpeed = 50;
        game.KeyDown(kKeyUp);
        EXPECT_EQ(game.YSpeed, c[1]);
        EXPECT_EQ(game.XSpeed, 50);
    }
}

TEST_F(KeysTest, JumpAtTheTopOfAJumpJumpsAgain) {
    PlacePlayer(2520, 4425);
    // This first tick settles the small player onto the ground, whose top is 4425 + 615 = 5040,
    // with a step of 0.
    Ticks(1);
    game.KeyDown(kKeyUp);
    Ticks(50);  // rises 49, 48, ... 1, 0
    EXPECT_EQ(game.YSpeed, 0);
    // The climb totals 49 + 48 + ... + 1 = 49 × 50 / 2 = 1225.
    EXPECT_EQ(scene.Tovik.Top, 4425 - 1225);
    game.KeyDown(kKeyUp);
    // At the top of the climb the step is 0 again, so Up is accepted mid-air.
    EXPECT_EQ(game.YSpeed, -50);
}

// Space fires only when the width is 615, the height is 855 and the fireball fill is 33023
// together. Each case lacks at least one of the three and leaves the fireball exactly as
// MarkFireball set it.
TEST_F(KeysTest, SpaceDoesNothingOutsideTheFireForm) {
    const struct {
        const char* what;
        float width, height;
        OleColor fill;
    } cases[] = {
        {"small", 495, 615, 255},
        {"big", 615, 855, 255},
        {"small with the fire colour", 495, 615, 33023},
        {"fire colour, wide but short", 615, 615, 33023},
        {"fire colour, narrow but tall", 495, 855, 33023},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene.Tovik.Width = c.width;
        scene.Tovik.Height = c.height;
        scene.Fireball.FillColor = c.fill;
        MarkFireball();
        game.KeyDown(kKeySpace);
        EXPECT_EQ(scene.Fireball.Left, 777);
        EXPECT_EQ(scene.Fireball.Top, 888);
        EXPECT_FALSE(scene.Fireball.Visible);
        EXPECT_EQ(game.FireXSpeed, 12);
        EXPECT_EQ(game.FireYSpeed, -7);
        EXPECT_EQ(scene.Fireball.FillColor, c.fill);
    }
}

TEST_F(KeysTest, SpaceInTheFireFormLaunchesFromTheFacingSide) {
    const struct {
        const char* what;
        int arrow;  // 0: none pressed yet
        float left;
        std::int16_t xspeed;
    } cases[] = {
        {"start picture counts as right", 0, 3000 + 615, 40},
        {"facing right", kKeyRight, 3000 + 615, 40},
        {"facing left", kKeyLeft, 3000, -40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The picture is reset each pass because the "facing left" case's KeyDown leaves the left
        // picture behind.
        scene.Tovik.Picture = PictureId::Tovik;
        game.SetPlayerForm(PlayerForm::Fire);
        if (c.arrow != 0) game.KeyDown(c.arrow);
        PlacePlayer(3000, 4000);
        MarkFireball();
        game.KeyDown(kKeySpace);
        // The fireball starts at the player's right edge (3000 + 615) when facing right and at its
        // left edge when facing left, level with the player's top.
        EXPECT_EQ(scene.Fireball.Left, c.left);
        EXPECT_EQ(scene.Fireball.Top, 4000);
        EXPECT_TRUE(scene.Fireball.Visible);
        EXPECT_EQ(game.FireXSpeed, c.xspeed);
        EXPECT_EQ(game.FireYSpeed, 1);
        EXPECT_EQ(scene.Fireball.FillColor, 33023u);
    }
}

TEST_F(KeysTest, FacingIsThePictureItselfNotItsLook) {
    game.SetPlayerForm(PlayerForm::Fire);
    PlacePlayer(3000, 4000);
    game.KeyDown(kKeyLeft);
    game.KeyUp(kKeyLeft);
    // Any picture other than TovikLeft's faces right.
    for (PictureId picture : {PictureId::Tovik, PictureId::TovikRight, PictureId::Wumpet}) {
        SCOPED_TRACE(static_cast<int>(picture));
        scene.Tovik.Picture = picture;
        game.KeyDown(kKeySpace);
        EXPECT_EQ(scene.Fireball.Left, 3615);
        EXPECT_EQ(game.FireXSpeed, 40);
    }
    scene.Tovik.Picture = scene.TovikLeft.Picture;
    game.KeyDown(kKeySpace);
    EXPECT_EQ(scene.Fireball.Left, 3000);
    EXPECT_EQ(game.FireXSpeed, -40);
}

TEST_F(KeysTest, SpaceRelaunchesAFireballInFlight) {
    game.SetPlayerForm(PlayerForm::Fire);
    PlacePlayer(2520, 4185);
    game.KeyDown(kKeySpace);
    Ticks(5);
    // 3135 = 2520 + 615 is the launch left, so this checks that the fireball has moved before the
    // relaunch.
    ASSERT_NE(scene.Fireball.Left, 3135);
    game.KeyDown(kKeySpace);
    // A second Space relaunches from the player's current place without waiting for the first
    // fireball.
    EXPECT_EQ(scene.Fireball.Left, scene.Tovik.Left + 615);
    EXPECT_EQ(scene.Fireball.Top, scene.Tovik.Top);
    EXPECT_EQ(game.FireYSpeed, 1);
}

TEST_F(KeysTest, KeyUpStopsTheRunOnlyForTheArrows) {
    const struct {
        int key;
        std::int16_t after;
    } cases[] = {{kKeyRight, 0}, {kKeyLeft, 0}, {kKeyUp, 50}, {kKeySpace, 50}, {40, 50}, {65, 50}, {0, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        game.XSpeed = 50;
        game.YSpeed = -20;
        game.KeyUp(c.key);
        EXPECT_EQ(game.XSpeed, c.after);
        EXPECT_EQ(game.YSpeed, -20);
    }
}

// Key-up does not check the direction: releasing Right zeroes a leftward run, and the left picture
// stays.
TEST_F(KeysTest, ReleasingTheOtherArrowStopsTheRunAnyway) {
    game.KeyDown(kKeyRight);
    game.KeyDown(kKeyLeft);
    game.KeyUp(kKeyRight);
    EXPECT_EQ(game.XSpeed, 0);
    EXPECT_EQ(scene.Tovik.Picture, scene.TovikLeft.Picture);
}

TEST_F(KeysTest, OtherKeysAreIgnored) {
    game.SetPlayerForm(PlayerForm::Fire);
    PlacePlayer(3000, 4000);
    MarkFireball();
    // 40, 13, 65, 27 and 0 are outside the handled set, so none of them runs, jumps, shoots or
    // turns the picture.
    for (int key : {40, 13, 65, 27, 0}) {
        SCOPED_TRACE(key);
        game.KeyDown(key);
        EXPECT_EQ(game.XSpeed, 0);
        EXPECT_EQ(game.YSpeed, 0);
        EXPECT_EQ(game.FireXSpeed, 12);
        EXPECT_EQ(scene.Fireball.Left, 777);
        EXPECT_EQ(scene.Tovik.Picture, PictureId::Tovik);
    }
}

}  // namespace
}  // namespace hopwick::test
