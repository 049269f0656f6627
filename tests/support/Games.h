#pragma once

#include <string_view>
#include <utility>

#include "game/Game.h"
#include "support/RecordingPlatform.h"

namespace hopwick::test {

// Sets up levels 2 to `level` in order, as play enters them, so that each
// level finds what the earlier ones left. The game has run Start.
void EnterLevel(Game& game, int level);

// A game as the program starts it, on a recording platform that watches it,
// entered into `level`.
struct RecordedGame {
    explicit RecordedGame(int level = 1);
    RecordedGame(const RecordedGame&) = delete;
    RecordedGame& operator=(const RecordedGame&) = delete;

    RecordingPlatform platform;
    Game game{platform};
};

// The two ways a tick ends the game, made ready for the next tick: the last
// life lost in the lava below the view of level 1-1, or level 1-4 with the
// boss gone.
void LoseOnTheNextTick(Game& game);
void WinOnTheNextTick(Game& game);

// A bare object with the given rectangle.
SceneObject Box(float left, float top, float width, float height);

std::string_view FormName(PlayerForm form);

// Where the player is put against an object: `depth` twips into one side,
// or as deep into two sides at once.
enum class Place { Above, Below, Right, Left, AboveRightTie, BelowLeftTie, RightLeftTie };
std::string_view PlaceName(Place place);

// The player's (Left, Top) for that place, for a player of `size`.
std::pair<float, float> PlaceAgainst(const SceneObject& object, Size player, Place place, float depth = 20);

}  // namespace hopwick::test
