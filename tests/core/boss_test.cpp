// The boss: its volley, the counts that defeat it, and the win that follows.

#include <string>
#include <vector>

#include "support/GameTest.h"

namespace hopwick::test {
namespace {

const std::vector<std::string> kWinEvents = {"box YOU WIN!!!!! | Congradulations!!! :D | Lives: 3", "end"};

class BossTest : public GameTest {};

// Boss at Left 10000: the volley leaves at 9145 and flies 10 a tick; the
// tick that brings it to 3355 sends it again from 9145.
TEST_F(BossTest, VolleyFliesLeftAndIsSentAgain) {
    Ticks(3);
    EXPECT_EQ(game.AttackSpeed, 0);
    EnterLevel(4);
    EXPECT_EQ(game.AttackSpeed, 0);

    Ticks(1);
    EXPECT_EQ(game.AttackSpeed, -10);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(scene.bossVolley[i].Left, 9135) << i;

    Ticks(577);  // 578 in all
    for (int i = 0; i < 3; ++i) EXPECT_EQ(scene.bossVolley[i].Left, 3365) << i;
    EXPECT_EQ(scene.bossVolley[0].Top, 3960);
    EXPECT_EQ(scene.bossVolley[1].Top, 4220 + 3 * 578);
    EXPECT_EQ(scene.bossVolley[2].Top, 3500 - 3 * 578);

    Ticks(1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(scene.bossVolley[i].Left, 9145) << i;
    EXPECT_EQ(scene.bossVolley[0].Top, 3960);
    EXPECT_EQ(scene.bossVolley[1].Top, 4320);
    EXPECT_EQ(scene.bossVolley[2].Top, 3600);

    Ticks(1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(scene.bossVolley[i].Left, 9135) << i;
    EXPECT_EQ(scene.bossVolley[1].Top, 4323);
    EXPECT_EQ(scene.bossVolley[2].Top, 3597);
    EXPECT_EQ(scene.Boss.Left, 10000);
    EXPECT_EQ(scene.Boss.Top, 3960);
    EXPECT_EQ(scene.livesLabel.Caption, "Lives: 3");
}

// J: the player lands on the boss; F: the fireball hits it. Three landings
// or five hits defeat it; the two counts do not add up.
TEST_F(BossTest, ThreeLandingsOrFiveHitsDefeat) {
    struct Case {
        const char* actions;
        int defeatAt;  // 1-based action that defeats
    };
    const Case cases[] = {{"JJJ", 3}, {"FFFFF", 5}, {"JJFFFFF", 7}, {"FFFFJJJ", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actions);
        RecordedGame fresh(4);
        Game& g = fresh.game;
        Scene& s = g.scene;
        g.FireXSpeed = 40;
        g.FireYSpeed = 3;
        const std::string actions = c.actions;
        int jumps = 0;
        int hits = 0;
        for (std::size_t n = 0; n < actions.size(); ++n) {
            SCOPED_TRACE(testing::Message() << "action " << n + 1);
            if (actions[n] == 'J') {
                s.Tovik.Left = 10000;
                s.Tovik.Top = 3960 - 615 + 20;
                g.CheckBoss();
                ++jumps;
                EXPECT_EQ(s.Tovik.Left, 1200);
                EXPECT_EQ(s.Tovik.Top, 3960 - 615 + 20);
            } else {
                s.Fireball.Left = 10100;
                s.Fireball.Top = 4000;
                g.FireballHitsBoss();
                ++hits;
                // Hidden at the player's right edge, at the height of the hit.
                EXPECT_FALSE(s.Fireball.Visible);
                EXPECT_EQ(s.Fireball.Left, 1200 + 495);
                EXPECT_EQ(s.Fireball.Top, 4000);
                EXPECT_EQ(g.FireXSpeed, 40);
                EXPECT_EQ(g.FireYSpeed, 3);
                EXPECT_EQ(s.Fireball.FillColor, kRed);
            }
            EXPECT_EQ(g.BossJumpHits, jumps);
            EXPECT_EQ(g.BossFireHits, hits);
            const bool defeated = static_cast<int>(n) + 1 >= c.defeatAt;
            EXPECT_EQ(s.Boss.Visible, !defeated);
            EXPECT_EQ(s.Boss.Top, defeated ? 100000 : 3960);
            EXPECT_EQ(s.Boss.Left, 10000);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(s.bossVolley[i].Visible, !defeated) << i;
                EXPECT_EQ(s.bossVolley[i].Left, 9145) << i;
            }
        }
        EXPECT_EQ(s.bossVolley[0].Top, 3960);
        EXPECT_EQ(s.bossVolley[1].Top, 4220);
        EXPECT_EQ(s.bossVolley[2].Top, 3500);
        EXPECT_EQ(s.scoreLabel.Caption, "0");
        EXPECT_TRUE(fresh.platform.events.empty());
        EXPECT_FALSE(g.Ended());
    }
}

// The boss is hidden by the last check of a tick; the win box opens at the
// start of the next one, and nothing after CheckLevelEnd runs in that tick.
TEST_F(BossTest, WinComesAtTheStartOfTheNextTick) {
    EnterLevel(4);
    game.BossJumpHits = 2;
    PlacePlayer(10300, 3960 - 615);  // the tick's 1-twip sink lands it on the boss
    game.YSpeed = 0;

    Ticks(1);
    EXPECT_FALSE(scene.Boss.Visible);
    EXPECT_EQ(scene.Boss.Top, 100000);
    EXPECT_EQ(scene.Tovik.Left, 1200);
    EXPECT_TRUE(platform.events.empty());
    EXPECT_FALSE(game.Ended());

    // A still fireball where the parked Wumpet will walk to.
    scene.Fireball.Left = scene.Wumpet.Left - 10 + 100;
    scene.Fireball.Top = scene.Wumpet.Top + 100;
    game.FireXSpeed = 0;
    game.FireYSpeed = -1;
    const float fireballLeft = scene.Fireball.Left;

    Ticks(1);
    EXPECT_EQ(platform.events, kWinEvents);
    EXPECT_TRUE(game.Ended());
    EXPECT_EQ(scene.scoreLabel.Caption, "0");
    EXPECT_EQ(scene.Fireball.Left, fireballLeft);
}

// Landings and hits count in level 1-3 too, where the boss walks; level 1-4
// clears the counts but cannot bring a defeated boss back, so the game is won
// at the start of the tick after the one that loaded level 1-4.
TEST_F(BossTest, BossDefeatedInLevel13) {
    EnterLevel(3);
    game.SetPlayerForm(PlayerForm::Small);
    auto landOnBoss = [&] {
        PlacePlayer(scene.Boss.Left, scene.Boss.Top - 615 + 20);
        game.CheckBoss();
    };
    landOnBoss();
    landOnBoss();
    scene.Fireball.Left = scene.Boss.Left + 100;
    scene.Fireball.Top = scene.Boss.Top + 100;
    game.FireballHitsBoss();
    EXPECT_EQ(game.BossJumpHits, 2);
    EXPECT_EQ(game.BossFireHits, 1);
    EXPECT_TRUE(scene.Boss.Visible);

    Ticks(1);
    EXPECT_EQ(scene.Boss.Left, 17280 + 10);  // walking
    landOnBoss();
    EXPECT_FALSE(scene.Boss.Visible);
    EXPECT_EQ(scene.Boss.Top, 100000);

    PlacePlayer(19030, 4425);
    game.XSpeed = 50;
    game.YSpeed = 0;
    Ticks(1);
    EXPECT_EQ(scene.Boss.Left, 10000);
    EXPECT_EQ(game.Form1.Caption, "Level 1-4");
    EXPECT_EQ(game.BossJumpHits, 0);
    EXPECT_EQ(game.BossFireHits, 0);
    EXPECT_FALSE(scene.Boss.Visible);
    EXPECT_TRUE(platform.events.empty());

    Ticks(1);
    EXPECT_EQ(platform.events, kWinEvents);
    EXPECT_TRUE(game.Ended());
}

// Each projectile is judged against the player as the earlier ones left it.
TEST_F(BossTest, TwoProjectilesInOneCheck) {
    struct Case {
        PlayerForm form;
        OleColor colourAfter;
        float widthAfter;
        float leftAfter;
        const char* livesAfter;
    };
    // bossVolley(0) and (1) at Left 8000, tops 3960 and 4220; the player 20
    // into both from the left.
    const Case cases[] = {
        {PlayerForm::Fire, kRed, 495, 7500, "Lives: 3"},   // colour on the first, shrink and push on the second
        {PlayerForm::Big, kRed, 495, 7500, "Lives: 3"},    // pushed clear of the second by the first
        {PlayerForm::Small, kRed, 495, 1200, "Lives: 2"},  // restarted clear of the second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FormName(c.form));
        RecordedGame fresh(4);
        Game& g = fresh.game;
        Scene& s = g.scene;
        s.Boss.Top = 30000;
        s.bossVolley[2].Top = 30000;
        s.bossVolley[0].Left = 8000;
        s.bossVolley[1].Left = 8000;
        g.SetPlayerForm(c.form);
        s.Tovik.Left = 8000 - s.Tovik.Width + 20;
        s.Tovik.Top = 3900;

        g.CheckBossVolley();

        EXPECT_EQ(s.Fireball.FillColor, c.colourAfter);
        EXPECT_EQ(s.Tovik.Width, c.widthAfter);
        EXPECT_EQ(s.Tovik.Left, c.leftAfter);
        EXPECT_EQ(s.livesLabel.Caption, c.livesAfter);
    }
}

}  // namespace
}  // namespace hopwick::test
