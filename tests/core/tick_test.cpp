// The moving steps of the tick.

#include "support/GameTest.h"

namespace hopwick::test {
namespace {

// The captions that choose a level; the tick compares a caption exactly, as the lower-case and
// trailing-space captions in BossWalksOnlyInLevel13AtTop3840 show.
const char* const kLevels[] = {"Level 1-1", "Level 1-2", "Level 1-3", "Level 1-4"};

// Left of every floor (-240) and of the lava: nothing there to land on.
constexpr float kVoidLeft = -5000;

// Out in the void nothing is touched, so each move is the speed after gravity: the player's
// vertical speed goes from -7 to -6 and then moves Top by -6, the fireball's goes from 9 to 10 and
// moves Top by 10, and the horizontal speeds apply unchanged.
TEST_F(GameTest, PlayerAndFireballMoveByTheirSteps) {
    PlacePlayer(kVoidLeft, -20000);
    game.XSpeed = 50;
    game.YSpeed = -7;
    scene.Fireball.Left = kVoidLeft;
    scene.Fireball.Top = -20000;
    game.FireXSpeed = -40;
    game.FireYSpeed = 9;

    game.Tick();

    EXPECT_EQ(scene.Tovik.Left, kVoidLeft + 50);
    EXPECT_EQ(scene.Tovik.Top, -20000 - 6);
    EXPECT_EQ(game.YSpeed, -6);
    EXPECT_EQ(scene.Fireball.Left, kVoidLeft - 40);
    EXPECT_EQ(scene.Fireball.Top, -20000 + 10);
    EXPECT_EQ(game.FireYSpeed, 10);
    EXPECT_EQ(game.XSpeed, 50);
    EXPECT_EQ(game.FireXSpeed, -40);
}

// Wumpet steps 10 and Zorbin 5 to the left every tick in each level, even when hidden and moved
// far down.
TEST_F(GameTest, WalkersMoveLeftInEveryLevelParkedOrHidden) {
    for (const char* level : kLevels) {
        SCOPED_TRACE(level);
        game.Form1.Caption = level;
        for (bool parked : {false, true}) {
            SCOPED_TRACE(parked ? "parked and hidden" : "in place");
            if (parked) {
                scene.Wumpet.Top = 10000;
                scene.Wumpet.Visible = false;
                scene.Zorbin.Top = 10000;
                scene.Zorbin.Visible = false;
            }
            const float wumpet = scene.Wumpet.Left;
            const float zorbin = scene.Zorbin.Left;
            game.Tick();
            EXPECT_EQ(scene.Wumpet.Left, wumpet - 10);
            EXPECT_EQ(scene.Zorbin.Left, zorbin - 5);
        }
    }
}

// The boss steps 10 to the right only when the caption is exactly "Level 1-3" and its Top is
// exactly 3840; one unit off, or any other caption, leaves it still.
TEST_F(GameTest, BossWalksOnlyInLevel13AtTop3840) {
    const struct {
        const char* level;
        float top;
        float step;
    } cases[] = {
        {"Level 1-3", 3840, 10}, {"Level 1-3", 3841, 0},  {"Level 1-3", 3839, 0},
        {"Level 1-1", 3840, 0},  {"Level 1-2", 3840, 0},  {"Level 1-4", 3840, 0},
        {"level 1-3", 3840, 0},  {"Level 1-3 ", 3840, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.level << "\" Top " << c.top);
        game.Form1.Caption = c.level;
        scene.Boss.Left = 9000;
        scene.Boss.Top = c.top;
        game.Tick();
        EXPECT_EQ(scene.Boss.Left, 9000 + c.step);
        EXPECT_EQ(scene.Boss.Top, c.top);
    }
}

TEST_F(GameTest, BossKeepsWalkingInLevel13) {
    game.Form1.Caption = "Level 1-3";
    scene.Boss.Left = 9000;
    scene.Boss.Top = 3840;
    // 25 ticks of 10 each: 9000 + 250 = 9250.
    Ticks(25);
    EXPECT_EQ(scene.Boss.Left, 9250);
}

class VolleyTest : public GameTest {
protected:
    // Lines the three attacks up at one left with their starting tops; the tick keeps attack 0's
    // Top and moves attacks 1 and 2 by 3 down and 3 up.
    void SendVolleyFrom(float left) {
        for (SceneObject& attack : scene.bossVolley) attack.Left = left;
        scene.bossVolley[0].Top = 3960;
        scene.bossVolley[1].Top = 4320;
        scene.bossVolley[2].Top = 3600;
    }
};

// From 9145, 578 ticks of -10 reach 9145 - 5780 = 3365, still above the limit; tick 579 reaches
// 3355, and the volley is sent again from the boss's Left less 855, 10000 - 855 = 9145.
TEST_F(VolleyTest, VolleyFliesLeftAndIsSentAgainOnThe579thTick) {
    game.Form1.Caption = "Level 1-4";
    scene.Boss.Left = 10000;
    SendVolleyFrom(9145);

    Ticks(578);
    for (const SceneObject& attack : scene.bossVolley) EXPECT_EQ(attack.Left, 3365);
    EXPECT_EQ(scene.bossVolley[0].Top, 3960);
    EXPECT_EQ(scene.bossVolley[1].Top, 4320 + 3 * 578);
    EXPECT_EQ(scene.bossVolley[2].Top, 3600 - 3 * 578);

    game.Tick();  // reaches 3355: sent again in the same tick
    for (const SceneObject& attack : scene.bossVolley) EXPECT_EQ(attack.Left, 9145);
    EXPECT_EQ(scene.bossVolley[0].Top, 3960);
    EXPECT_EQ(scene.bossVolley[1].Top, 4320);
    EXPECT_EQ(scene.bossVolley[2].Top, 3600);
    EXPECT_EQ(game.AttackSpeed, -10);

    game.Tick();
    for (const SceneObject& attack : scene.bossVolley) EXPECT_EQ(attack.Left, 9135);
}

// The check comes after the step: from 3371 the step reaches 3361, still above 3360, but from 3370
// it reaches 3360 and the volley is sent again to 7000 - 855; attack 0's Top stays 2000 either
// way.
TEST_F(VolleyTest, SentAgainAtLeft3360OrLess) {
    const struct {
        float before;
        float after;
    } cases[] = {{3371, 3361}, {3370, 7000 - 855}, {3369, 7000 - 855}, {-500, 7000 - 855}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.before);
        game.Form1.Caption = "Level 1-4";
        scene.Boss.Left = 7000;
        SendVolleyFrom(c.before);
        scene.bossVolley[0].Top = 2000;
        game.Tick();
        for (const SceneObject& attack : scene.bossVolley) EXPECT_EQ(attack.Left, c.after);
        EXPECT_EQ(scene.bossVolley[0].Top, 2000);
    }
}

// Any caption other than exactly "Level 1-4" leaves the volley where it is.
TEST_F(VolleyTest, VolleyMovesOnlyInLevel14) {
    for (const char* level : {"Level 1-1", "Level 1-2", "Level 1-3", "Level 1-4x"}) {
        SCOPED_TRACE(level);
        game.Form1.Caption = level;
        SendVolleyFrom(3000);
        game.Tick();
        for (const SceneObject& attack : scene.bossVolley) EXPECT_EQ(attack.Left, 3000);
        EXPECT_EQ(scene.bossVolley[1].Top, 4320);
        EXPECT_EQ(scene.bossVolley[2].Top, 3600);
    }
}

// AttackSpeed stays 0 until the first level 1-4 tick sets it to -10, and a later tick in another
// level keeps that value.
TEST_F(GameTest, AttackSpeedIsZeroUntilTheFirstLevel14Tick) {
    for (const char* level : {"Level 1-1", "Level 1-2", "Level 1-3"}) {
        game.Form1.Caption = level;
        game.Tick();
        EXPECT_EQ(game.AttackSpeed, 0) << level;
    }
    game.Form1.Caption = "Level 1-4";
    game.Tick();
    EXPECT_EQ(game.AttackSpeed, -10);
    game.Form1.Caption = "Level 1-3";
    game.Tick();
    EXPECT_EQ(game.AttackSpeed, -10);
}

// Gravity adds 1 to each vertical speed through a saturating 16-bit add, so 32766 becomes 32767
// and 32767 stays there, while Top still moves by the clamped speed.
TEST_F(GameTest, VerticalStepsStopAt32767) {
    PlacePlayer(kVoidLeft, -1e6f);
    scene.Fireball.Left = kVoidLeft;
    scene.Fireball.Top = -1e6f;
    game.YSpeed = 32766;
    game.FireYSpeed = 32767;
    game.Tick();
    EXPECT_EQ(game.YSpeed, 32767);
    EXPECT_EQ(game.FireYSpeed, 32767);
    EXPECT_EQ(scene.Tovik.Top, -1e6f + 32767);
    game.Tick();
    EXPECT_EQ(game.YSpeed, 32767);
    EXPECT_EQ(game.FireYSpeed, 32767);
    EXPECT_EQ(scene.Tovik.Top, -1e6f + 2 * 32767);
}

TEST_F(GameTest, LongFallStaysAtTheLimitAndKeepsFalling) {
    PlacePlayer(kVoidLeft, 0);
    scene.Fireball.Left = kVoidLeft;
    // 33000 ticks are enough for both speeds to reach the limit; the next tick shows that the
    // player still moves down at that limit.
    Ticks(33000);
    EXPECT_EQ(game.YSpeed, 32767);
    EXPECT_EQ(game.FireYSpeed, 32767);
    const float top = scene.Tovik.Top;
    game.Tick();
    EXPECT_GT(scene.Tovik.Top, top);
    EXPECT_EQ(game.YSpeed, 32767);
}

}  // namespace
}  // namespace hopwick::test
