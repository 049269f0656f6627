// Lava: any overlap costs a life, whatever the form and the side.

#include <string>
#include <vector>

#include "support/GameTest.h"

namespace hopwick::test {
namespace {

class LavaTest : public GameTest {};

struct LavaCase {
    const char* name;
    int level;
    PlayerForm form;
    float left, top;
    bool dies;
    float restartLeft, restartTop;  // where the player is after a death
};

TEST_F(LavaTest, EdgeTouchesAndOneTwipIn) {
    // Level 1-2: lava (0, 5040) 19095 x 495. Level 1-1: design lava (3840,
    // 5520) 13215 x 495, under the floor. Level 1-4: (0, 5520) 19095 wide.
    const LavaCase cases[] = {
        {"bottom on top edge", 2, PlayerForm::Small, 5000, 4425, false, 0, 0},
        {"one twip into top", 2, PlayerForm::Small, 5000, 4426, true, 1200, 3120},
        {"top on bottom edge", 2, PlayerForm::Small, 5000, 5535, false, 0, 0},
        {"one twip into bottom", 2, PlayerForm::Small, 5000, 5534, true, 1200, 3120},
        {"right edge on left edge", 2, PlayerForm::Small, -495, 5100, false, 0, 0},
        {"one twip into left side", 2, PlayerForm::Small, -494, 5100, true, 1200, 3120},
        {"left edge on right edge", 2, PlayerForm::Small, 19095, 5100, false, 0, 0},
        {"one twip into right side", 2, PlayerForm::Small, 19094, 5100, true, 1200, 3120},
        {"big on top edge", 2, PlayerForm::Big, 5000, 4185, false, 0, 0},
        {"big one twip in", 2, PlayerForm::Big, 5000, 4186, true, 1200, 3120},
        {"fire one twip in", 2, PlayerForm::Fire, 5000, 4186, true, 1200, 3120},
        {"level 1-1 on top edge", 1, PlayerForm::Small, 5000, 4905, false, 0, 0},
        {"level 1-1 one twip in", 1, PlayerForm::Small, 5000, 4906, true, 2520, 4440},
        {"level 1-1 left edge one twip in", 1, PlayerForm::Small, 17054, 5600, true, 2520, 4440},
        {"level 1-4 one twip in", 4, PlayerForm::Fire, 5000, 4666, true, 1200, 4666},
    };
    for (const LavaCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedGame fresh(c.level);
        Game& g = fresh.game;
        g.SetPlayerForm(c.form);
        g.scene.Tovik.Left = c.left;
        g.scene.Tovik.Top = c.top;

        g.CheckLava();

        EXPECT_EQ(g.scene.livesLabel.Caption, c.dies ? "Lives: 2" : "Lives: 3");
        EXPECT_EQ(g.scene.Tovik.Left, c.dies ? c.restartLeft : c.left);
        EXPECT_EQ(g.scene.Tovik.Top, c.dies ? c.restartTop : c.top);
        // The form is not looked at and survives the death.
        EXPECT_EQ(g.CurrentPlayerForm(), c.form);
        EXPECT_TRUE(fresh.platform.events.empty());
    }
}

TEST_F(LavaTest, ParkedLavaOfLevel13IsOutOfReach) {
    EnterLevel(3);
    PlacePlayer(5000, 4425);
    game.CheckLava();
    EXPECT_EQ(scene.livesLabel.Caption, "Lives: 3");
    EXPECT_EQ(scene.Tovik.Left, 5000);
}

// Level 1-1, the player fallen below the floor into the design lava; the
// Wumpet was defeated before and a still fireball waits at its start place.
class LavaTickTest : public GameTest {
protected:
    LavaTickTest() {
        PlacePlayer(5000, 5600);
        game.YSpeed = -1;  // still during the tick
        scene.Wumpet.Visible = false;
        scene.Wumpet.Top = 10000;
        scene.Fireball.Left = 16300;
        scene.Fireball.Top = 4700;
        game.FireXSpeed = 0;
        game.FireYSpeed = -1;
    }
};

// The checks after CheckLava see the restarted level: the Wumpet is back and
// the fireball defeats it in the same tick.
TEST_F(LavaTickTest, DeathDoesNotEndTheTick) {
    game.Tick();

    EXPECT_EQ(scene.livesLabel.Caption, "Lives: 2");
    EXPECT_EQ(scene.Tovik.Left, 2520);
    EXPECT_EQ(scene.Tovik.Top, 4440);
    EXPECT_EQ(scene.scoreLabel.Caption, "150");
    EXPECT_FALSE(scene.Wumpet.Visible);
    EXPECT_EQ(scene.Wumpet.Top, 10000);
    EXPECT_EQ(scene.Wumpet.Left, 16200);
    EXPECT_FALSE(game.Ended());
}

TEST_F(LavaTickTest, LastLifeEndsTheTickInsideCheckLava) {
    scene.livesLabel.Caption = "Lives: 1";
    // The Wumpet walks under the fireball: only a check after CheckLava
    // could defeat it.
    scene.Wumpet.Visible = true;
    scene.Wumpet.Left = 16210;
    scene.Wumpet.Top = 4560;

    game.Tick();

    EXPECT_EQ(platform.events, (std::vector<std::string>{"box Game Over | You Lose | Lives: 0", "end"}));
    EXPECT_TRUE(game.Ended());
    EXPECT_EQ(scene.scoreLabel.Caption, "0");
    EXPECT_EQ(scene.Tovik.Left, 5000);
    EXPECT_EQ(scene.Tovik.Top, 5600);
    EXPECT_TRUE(scene.Wumpet.Visible);
    EXPECT_EQ(scene.Wumpet.Top, 4560);
    EXPECT_EQ(scene.Fireball.Left, 16300);
}

// After a death in level 1-2 the lifts start again from -375 and the first
// MoveLifts that moves them is the next tick's.
TEST_F(LavaTest, DeathInLevel12RestartsTheLiftsOnTheNextTick) {
    EnterLevel(2);
    Ticks(10);
    ASSERT_EQ(scene.lifts[1].Top, 5520 - 270);
    PlacePlayer(5000, 4500);
    game.YSpeed = -1;

    Ticks(1);
    EXPECT_EQ(scene.livesLabel.Caption, "Lives: 2");
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(scene.lifts[i].Top, -375) << i;
    EXPECT_EQ(scene.Tovik.Left, 1200);
    EXPECT_EQ(scene.Tovik.Top, 3120);

    Ticks(1);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(scene.lifts[i].Top, 5520) << i;
    EXPECT_EQ(scene.Tovik.Top, 3480 - 615);  // landed on the first platform
    EXPECT_EQ(scene.livesLabel.Caption, "Lives: 2");
}

}  // namespace
}  // namespace hopwick::test
