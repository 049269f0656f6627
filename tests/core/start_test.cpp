/*
 * Checks the state one tick after the fixture's start: the small player settled on the ground and
 * the fireball begins to fall.
 */
#include "support/GameTest.h"

namespace hopwick::test {
namespace {

TEST_F(GameTest, FirstTickPutsTheSmallPlayerOnTheGround) {
    game.Tick();
    EXPECT_EQ(scene.Tovik.Top, 4425);
    EXPECT_EQ(game.YSpeed, 0);
    EXPECT_EQ(game.FireYSpeed, 1);
    EXPECT_EQ(scene.Fireball.Top, 4321);
}

}  // namespace
}  // namespace hopwick::test
