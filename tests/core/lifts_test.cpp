// Moving platforms: the lifts' cycle and the player against the platforms.

#include <string>
#include <vector>

#include "support/GameTest.h"

namespace hopwick::test {
namespace {

class LiftCycleTest : public GameTest, public ::testing::WithParamInterface<std::pair<float, int>> {};

// From -375 the first call wraps to T + 5520; the lifts then rise 30 a call
// down to T and wrap on the next. Only for T = 30 do they reach 0 below T,
// where the AND of the tops is 0, and wrap one call later.
TEST_P(LiftCycleTest, RiseAndWrap) {
    const auto [windowTop, cycle] = GetParam();
    platform.windowTop = windowTop;
    EnterLevel(2);
    for (int call = 0; call < 2 * cycle + 2; ++call) {
        game.MoveLifts();
        const float expected = windowTop + 5520 - 30 * static_cast<float>(call % cycle);
        ASSERT_EQ(scene.lifts[1].Top, expected) << "call " << call + 1;
        ASSERT_EQ(scene.lifts[2].Top, expected) << "call " << call + 1;
        ASSERT_EQ(scene.lifts[3].Top, expected) << "call " << call + 1;
    }
    EXPECT_EQ(scene.lifts[0].Top, 3480);
    EXPECT_EQ(scene.lifts[4].Top, 3480);
}

INSTANTIATE_TEST_SUITE_P(WindowTops, LiftCycleTest,
                         ::testing::Values(std::pair<float, int>{0, 185}, std::pair<float, int>{15, 185},
                                           std::pair<float, int>{30, 186}, std::pair<float, int>{45, 185},
                                           std::pair<float, int>{60, 185}, std::pair<float, int>{1500, 185},
                                           std::pair<float, int>{-300, 185}),
                         [](const auto& tp) {
                             const int top = static_cast<int>(tp.param.first);
                             return "T" + (top < 0 ? "Minus" + std::to_string(-top) : std::to_string(top));
                         });

// Outside level 1-2 nothing rises, but the wrap test still runs.
TEST_F(LiftCycleTest, WrapTestInOtherLevels) {
    struct Case {
        const char* caption;
        float windowTop;
        float tops[3];
        float expected[3];
    };
    const Case cases[] = {
        {"Level 1-1", 0, {6960, 6960, 6840}, {6960, 6960, 6840}},  // design places
        {"Level 1-3", 0, {10000, 10000, 10000}, {10000, 10000, 10000}},
        {"Level 1-1", 7000, {6960, 6960, 6840}, {12520, 12520, 12520}},  // a window low on the screen
        {"Level 1-3", 0, {1, 2, -100}, {1, 2, -100}},                    // 1 AND 2 is 0
        {"Level 1-3", 0, {3, 2, -100}, {5520, 5520, 5520}},              // 3 AND 2 is 2
        {"level 1-2", 0, {3000, 3000, 3000}, {3000, 3000, 3000}},        // caption compared exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.caption << " T " << c.windowTop << " tops " << c.tops[0] << ","
                                        << c.tops[1] << "," << c.tops[2]);
        game.Form1.Caption = c.caption;
        platform.windowTop = c.windowTop;
        for (int i = 0; i < 3; ++i) scene.lifts[i + 1].Top = c.tops[i];
        game.MoveLifts();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(scene.lifts[i + 1].Top, c.expected[i]) << i + 1;
    }
}

// ---- The player against the platforms ----

class PlatformContactTest : public GameTest {
protected:
    // Level 1-2 with the lifts halfway up and everything else left as loaded.
    PlatformContactTest() {
        EnterLevel(2);
        for (int i = 1; i <= 3; ++i) scene.lifts[i].Top = 3000;
        game.SetPlayerForm(PlayerForm::Small);
    }
};

// lifts(1) spans x 4680 to 6135 and rises to 2970 in the tick. Each
// row is one tick; `left` is where the tick's 50-twip step puts the player.
TEST_F(PlatformContactTest, LiftedOrNotByTheSideDepth) {
    struct Case {
        const char* name;
        float left, top;
        int yspeed;
        float topAfter;
        int yspeedAfter, xspeedAfter;
    };
    const Case cases[] = {
        {"standing well inside", 5000, 2385, 0, 2970 - 615, 0, 50},
        {"20 over the left edge", 4680 - 495 + 20, 2385, 0, 2386, 1, 0},
        {"20 over the right edge", 6135 - 20, 2385, 0, 2386, 1, 0},
        {"31 over the left edge ties with the landing", 4680 - 495 + 31, 2385, 0, 2970 - 615, 0, 50},
        {"jumping into the underside", 5000, 3354, -20, 2970 + 375, 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlacePlayer(c.left - 50, c.top);
        game.XSpeed = 50;
        game.YSpeed = static_cast<std::int16_t>(c.yspeed);
        for (int i = 1; i <= 3; ++i) scene.lifts[i].Top = 3000;

        game.Tick();

        EXPECT_EQ(scene.lifts[1].Top, 2970);
        EXPECT_EQ(scene.Tovik.Left, c.left);
        EXPECT_EQ(scene.Tovik.Top, c.topAfter);
        EXPECT_EQ(game.YSpeed, c.yspeedAfter);
        EXPECT_EQ(game.XSpeed, c.xspeedAfter);
    }
}

TEST_F(PlatformContactTest, StandingPlayerIsCarriedUp) {
    PlacePlayer(5000, 3000 - 615);
    for (int tick = 1; tick <= 40; ++tick) {
        game.Tick();
        ASSERT_EQ(scene.lifts[1].Top, 3000 - 30 * tick);
        ASSERT_EQ(scene.Tovik.Top, 3000 - 30 * tick - 615) << "tick " << tick;
        ASSERT_EQ(game.YSpeed, 0) << "tick " << tick;
    }
}

// Beside the lift the player keeps falling while the lift rises past it.
TEST_F(PlatformContactTest, PlayerAtTheEdgeIsNotLifted) {
    PlacePlayer(4680 - 495 + 20, 3000 - 615);
    int fallen = 0;
    for (int tick = 1; tick <= 10; ++tick) {
        game.Tick();
        fallen += tick;
        ASSERT_EQ(scene.Tovik.Top, 3000 - 615 + fallen) << "tick " << tick;
        ASSERT_EQ(game.YSpeed, tick);
    }
    EXPECT_EQ(scene.Tovik.Left, 4680 - 495 + 20);
}

// The start of level 1-2 overlaps the top of lifts(0) (top 3480).
TEST_F(PlatformContactTest, StartOfLevel12LandsOnTheFirstPlatform) {
    for (PlayerForm form : {PlayerForm::Small, PlayerForm::Big}) {
        SCOPED_TRACE(FormName(form));
        game.SetPlayerForm(form);
        game.LoadLevel2();
        game.YSpeed = 5;
        game.CheckLifts();
        EXPECT_EQ(scene.Tovik.Top, 3480 - scene.Tovik.Height);
        EXPECT_EQ(scene.Tovik.Left, 1200);
        EXPECT_EQ(game.YSpeed, 0);
    }
}

}  // namespace
}  // namespace hopwick::test
