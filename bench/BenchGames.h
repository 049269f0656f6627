#pragma once

#include "game/Game.h"
#include "support/Games.h"

namespace hopwick::bench {

// A game some way into level 1 to 4, entered as play enters it: the player
// has walked right for 40 ticks and stood for 100, where nothing reaches him
// for a few hundred more.
inline Game MidLevel(Platform& platform, int level) {
    Game game(platform);
    game.Start();
    test::EnterLevel(game, level);
    game.KeyDown(kKeyRight);
    for (int i = 0; i < 40; ++i) game.Tick();
    game.KeyUp(kKeyRight);
    for (int i = 0; i < 100; ++i) game.Tick();
    return game;
}

}  // namespace hopwick::bench
