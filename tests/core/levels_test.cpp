// Level set-ups, parking and level completion.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "LevelWrites.h"
#include "support/GameTest.h"

namespace hopwick::test {
namespace {

// ---- Each set-up writes its list and leaves everything else alone ----

struct SetUpCase {
    const char* name;
    void (Game::*run)();
    const char* captionBefore;
    std::function<Writes()> writes;
};

const SetUpCase kSetUps[] = {
    {"LoadLevel1", &Game::LoadLevel1, "Level 1-1", Level1Writes},
    {"LoadLevel2", &Game::LoadLevel2, "Level 1-1", Level2Writes},
    {"LoadLevel3", &Game::LoadLevel3, "Level 1-2", Level3Writes},
    {"LoadLevel4", &Game::LoadLevel4, "Level 1-3", Level4Writes},
    {"HideBlocks", &Game::HideBricks, "Level 1-2", ParkBlocksWrites},
    {"HideQuestionBlocks", &Game::HideQuestionBlocks, "Level 1-2", ParkQuestionBlocksWrites},
    {"HideEnemies", &Game::HideEnemies, "Level 1-2", ParkEnemiesWrites},
    {"HidePowerUps", &Game::HidePowerUps, "Level 1-2", ParkPowerUpsWrites},
    {"HideMovingBlocks", &Game::HideLifts, "Level 1-3", ParkMovingBlocksWrites},
};

void PrintTo(const SetUpCase& c, std::ostream* os) { *os << c.name; }

class SetUpWritesTest : public ScrambledTest<SetUpCase> {};

TEST_P(SetUpWritesTest, WritesItsLayoutAndNothingElse) {
    const SetUpCase& c = ScrambledCase();
    game.Form1.Caption = c.captionBefore;
    const StateRecord before = Record(game);

    (game.*c.run)();

    ExpectOnlyWrites(before, Record(game), c.writes());
    EXPECT_TRUE(platform.events.empty());
}

INSTANTIATE_TEST_SUITE_P(AllSetUps, SetUpWritesTest, ScrambledRuns(kSetUps), kScrambledRunName);

// ---- CheckLevelEnd: the right edge at Left 19080, the win by a hidden boss ----

struct LevelEndCase {
    int level;
    float left;
    bool bossVisible;
    const char* captionAfter;
    bool win;
};

class LevelEndTest : public GameTest {};

TEST_F(LevelEndTest, RightEdgeAndHiddenBoss) {
    const LevelEndCase cases[] = {
        {1, 19030, true, "Level 1-1", false},  // one step short, still partly in view
        {1, 19079, true, "Level 1-1", false},
        {1, 19080, true, "Level 1-2", false},  // only one level per call
        {1, 25000, true, "Level 1-2", false},
        {2, 19030, true, "Level 1-2", false},
        {2, 19080, true, "Level 1-3", false},
        {2, 19080, false, "Level 1-3", false},  // a hidden boss wins only in level 1-4
        {3, 19079, true, "Level 1-3", false},
        {3, 19080, true, "Level 1-4", false},
        {3, 5000, false, "Level 1-3", false},
        {4, 19080, true, "Level 1-4", false},  // no right edge in level 1-4
        {4, 30000, true, "Level 1-4", false},
        {4, 1200, false, "Level 1-4", true},
        {4, 19080, false, "Level 1-4", true},
    };
    for (const LevelEndCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "level 1-" << c.level << " Left " << c.left
                                        << (c.bossVisible ? " boss shown" : " boss hidden"));
        RecordedGame fresh(c.level);
        Game& g = fresh.game;
        g.scene.Boss.Visible = c.bossVisible;
        g.scene.Tovik.Left = c.left;

        g.CheckLevelEnd();

        EXPECT_EQ(g.Form1.Caption, c.captionAfter);
        EXPECT_EQ(g.Ended(), c.win);
        if (c.win) {
            EXPECT_EQ(fresh.platform.events,
                      (std::vector<std::string>{"box YOU WIN!!!!! | Congradulations!!! :D | Lives: 3", "end"}));
        } else {
            EXPECT_TRUE(fresh.platform.events.empty());
        }
    }
}

// The tick that brings Left to 19080 loads level 1-2, and the rest of that
// tick already plays it: the lifts start their cycle and the player lands on
// the first platform.
TEST_F(LevelEndTest, NextLevelIsPlayedInTheSameTick) {
    platform.windowTop = 600;
    Ticks(1);  // on the ground
    PlacePlayer(18980, scene.Tovik.Top);
    game.XSpeed = 50;

    Ticks(1);
    EXPECT_EQ(scene.Tovik.Left, 19030);
    EXPECT_EQ(game.Form1.Caption, "Level 1-1");

    Ticks(1);
    EXPECT_EQ(game.Form1.Caption, "Level 1-2");
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(scene.lifts[i].Top, 600 + 5520) << i;
    EXPECT_EQ(scene.Tovik.Left, 1200);
    EXPECT_EQ(scene.Tovik.Top, 3480 - 615);
    EXPECT_EQ(game.YSpeed, 0);
    EXPECT_EQ(game.XSpeed, 50);
    EXPECT_FALSE(game.Ended());
}

// ---- What the set-ups leave alone ----

// The form, the speeds, the fireball, the score and the lives carry over
// deaths and level changes; a brick broken in level 1-1 stays broken, parked.
TEST_F(LevelEndTest, WhatCarriesOverDeathsAndLevelChanges) {
    game.SetPlayerForm(PlayerForm::Fire);
    game.XSpeed = -50;
    game.YSpeed = 12;
    game.FireXSpeed = 40;
    game.FireYSpeed = 9;
    scene.Fireball.Visible = true;
    scene.Fireball.Left = 3000;
    scene.Fireball.Top = 2000;
    scene.scoreLabel.Caption = "1234";

    game.LoseLife();
    ASSERT_EQ(game.Form1.Caption, "Level 1-1");
    scene.bricks[3].Visible = false;  // broken
    scene.bricks[3].Left = -1000;

    auto expectCarried = [&](const char* lives) {
        EXPECT_EQ(scene.Tovik.Width, 615);
        EXPECT_EQ(scene.Tovik.Height, 855);
        EXPECT_EQ(scene.Fireball.FillColor, kOrange);
        EXPECT_EQ(game.XSpeed, -50);
        EXPECT_EQ(game.YSpeed, 12);
        EXPECT_EQ(game.FireXSpeed, 40);
        EXPECT_EQ(game.FireYSpeed, 9);
        EXPECT_EQ(game.AttackSpeed, 0);
        EXPECT_TRUE(scene.Fireball.Visible);
        EXPECT_EQ(scene.Fireball.Left, 3000);
        EXPECT_EQ(scene.Fireball.Top, 2000);
        EXPECT_EQ(scene.scoreLabel.Caption, "1234");
        EXPECT_EQ(scene.livesLabel.Caption, lives);
    };
    for (int level = 2; level <= 4; ++level) {
        SCOPED_TRACE(testing::Message() << "level 1-" << level);
        scene.Tovik.Left = 19080;
        game.CheckLevelEnd();
        ASSERT_EQ(game.Form1.Caption, "Level 1-" + std::to_string(level));
        expectCarried("Lives: 2");
        EXPECT_FALSE(scene.bricks[3].Visible);
        EXPECT_EQ(scene.bricks[3].Left, -1000);
        EXPECT_EQ(scene.bricks[3].Top, 5520);
        EXPECT_TRUE(scene.bricks[4].Visible);
        EXPECT_EQ(scene.bricks[4].Left, 10440);
        EXPECT_EQ(scene.Tovik.Top, 3120);  // levels 1-3 and 1-4 keep the height
    }
    EXPECT_EQ(game.Form1.Width, 11610);

    game.LoseLife();
    expectCarried("Lives: 1");
    EXPECT_EQ(game.Form1.Caption, "Level 1-4");
    EXPECT_EQ(game.Form1.Width, 11610);
    EXPECT_FALSE(scene.bricks[3].Visible);
    EXPECT_FALSE(game.Ended());
}

// The set-up only moves the player: a rise under way goes on from the start place.
TEST_F(LevelEndTest, PlayerKeepsItsVerticalStepThroughTheSetUp) {
    PlacePlayer(5000, 1000);
    game.YSpeed = -30;
    game.LoadLevel1();
    game.Tick();
    EXPECT_EQ(scene.Tovik.Top, 4440 - 29);
    EXPECT_EQ(game.YSpeed, -29);
}

}  // namespace
}  // namespace hopwick::test
