// Lives, death and game over.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "LevelWrites.h"
#include "support/GameTest.h"

namespace hopwick::test {
namespace {

// ---- LoseLife: the lives caption, then the level's own set-up, or the end ----

struct LoseLifeCase {
    const char* name;
    const char* caption;
    const char* lives;
    std::function<Writes()> setUp;  // what the restart writes
    const char* livesAfter;         // nullptr: unchanged
    bool gameOver;
};

Writes NoWrites() { return {}; }

const LoseLifeCase kLoseLife[] = {
    {"FirstDeathIn11", "Level 1-1", "Lives: 3", Level1Writes, "Lives: 2", false},
    {"SecondDeathIn11", "Level 1-1", "Lives: 2", Level1Writes, "Lives: 1", false},
    {"FirstDeathIn12", "Level 1-2", "Lives: 3", Level2Writes, "Lives: 2", false},
    {"SecondDeathIn13", "Level 1-3", "Lives: 2", Level3Writes, "Lives: 1", false},
    {"FirstDeathIn14", "Level 1-4", "Lives: 3", Level4Writes, "Lives: 2", false},
    {"LastLifeIn12", "Level 1-2", "Lives: 1", NoWrites, "Lives: 0", true},
    {"LastLifeIn14", "Level 1-4", "Lives: 1", NoWrites, "Lives: 0", true},
    {"WhileGameOverBoxIsOpen", "Level 1-2", "Lives: 0", NoWrites, nullptr, false},
    {"LivesCaptionComparedExactly", "Level 1-2", "lives: 3", NoWrites, nullptr, false},
    {"UnknownLevelCaption", "level 1-2", "Lives: 3", NoWrites, "Lives: 2", false},
};

void PrintTo(const LoseLifeCase& c, std::ostream* os) { *os << c.name; }

class LoseLifeTest : public ScrambledTest<LoseLifeCase> {};

TEST_P(LoseLifeTest, LowersLivesThenRestartsOrEnds) {
    const LoseLifeCase& c = ScrambledCase();
    game.Form1.Caption = c.caption;
    scene.livesLabel.Caption = c.lives;
    const StateRecord before = Record(game);

    game.LoseLife();

    Writes writes;
    if (c.livesAfter != nullptr) writes.push_back(W("lblMessage.Caption", c.livesAfter));
    writes += c.setUp();
    if (c.gameOver) writes.push_back(W("Ended", true));
    ExpectOnlyWrites(before, Record(game), writes);
    if (c.gameOver) {
        // The label already reads "Lives: 0" while the box is open.
        EXPECT_EQ(platform.events, (std::vector<std::string>{"box Game Over | You Lose | Lives: 0", "end"}));
    } else {
        EXPECT_TRUE(platform.events.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LoseLifeTest, ScrambledRuns(kLoseLife), kScrambledRunName);

// ---- Deaths inside the tick ----

class DeathTickTest : public GameTest {};

// Three deaths by the Wumpet in level 1-1. After the first two the tick goes
// on with the restarted level: the fireball waiting at the Wumpet's start
// place defeats it in the same tick. The third ends the game inside
// CheckWumpet, and nothing after it in that tick runs: the fireball lying on
// the Wumpet does not defeat it.
TEST_F(DeathTickTest, ThreeLivesThenGameOver) {
    const char* livesAfter[] = {"Lives: 2", "Lives: 1", "Lives: 0"};
    const char* scoreAfter[] = {"150", "300", "300"};
    for (int death = 0; death < 3; ++death) {
        SCOPED_TRACE(testing::Message() << "death " << death + 1);
        // Small player on the ground; the Wumpet walks into it from the right.
        game.SetPlayerForm(PlayerForm::Small);
        PlacePlayer(4520, 4425);
        game.XSpeed = 0;
        game.YSpeed = 0;
        scene.Wumpet.Left = 5000;
        scene.Wumpet.Top = 4560;
        scene.Wumpet.Visible = true;
        // A still fireball where the restart puts the Wumpet; at the last
        // death, on the Wumpet where it hurt, to show that no later check runs.
        scene.Fireball.Left = death < 2 ? 16300 : 5000;
        scene.Fireball.Top = 4700;
        game.FireXSpeed = 0;
        game.FireYSpeed = -1;

        game.Tick();

        EXPECT_EQ(scene.livesLabel.Caption, livesAfter[death]);
        EXPECT_EQ(scene.scoreLabel.Caption, scoreAfter[death]);
        if (death < 2) {
            EXPECT_EQ(scene.Tovik.Left, 2520);
            EXPECT_EQ(scene.Tovik.Top, 4440);
            EXPECT_FALSE(scene.Wumpet.Visible);
            EXPECT_EQ(scene.Wumpet.Top, 10000);
            EXPECT_TRUE(platform.events.empty());
            EXPECT_FALSE(game.Ended());
        } else {
            // No restart and no later check: the Wumpet stands where it hurt.
            EXPECT_EQ(scene.Tovik.Left, 4520);
            EXPECT_TRUE(scene.Wumpet.Visible);
            EXPECT_EQ(scene.Wumpet.Left, 4990);
            EXPECT_EQ(scene.Wumpet.Top, 4560);
            EXPECT_EQ(platform.events, (std::vector<std::string>{"box Game Over | You Lose | Lives: 0", "end"}));
            EXPECT_TRUE(game.Ended());
        }
    }
}

// A death in level 1-3 sets only Left: a player standing on the floor stands
// on it at the left end of the hall.
TEST_F(DeathTickTest, DeathInLevel13KeepsTheHeight) {
    EnterLevel(3);
    game.SetPlayerForm(PlayerForm::Small);
    Ticks(1);
    PlacePlayer(9520, 4425);  // the Wumpet (10000) walks into it
    game.YSpeed = 0;

    Ticks(1);
    EXPECT_EQ(scene.livesLabel.Caption, "Lives: 2");
    EXPECT_EQ(scene.Tovik.Left, 1200);
    EXPECT_EQ(scene.Tovik.Top, 4425);
    EXPECT_EQ(scene.Wumpet.Left, 10000);

    Ticks(1);
    EXPECT_EQ(scene.Tovik.Top, 4425);
    EXPECT_EQ(game.YSpeed, 0);
    EXPECT_EQ(scene.livesLabel.Caption, "Lives: 2");
}

}  // namespace
}  // namespace hopwick::test
