/*
 * Helpers that set up games for the tests: entering levels in play order, a RecordedGame started
 * while its platform watches it, states that end the game on the next tick, bare boxes, names for
 * printing, and where to put the player against an object.
 */
#include "support/Games.h"

namespace hopwick::test {

// Loads levels from 2 upwards, so a level of 1 or less loads nothing and level 3 loads 2, then 3.
void EnterLevel(Game& game, int level) {
    for (int next = 2; next <= level; ++next) game.LoadLevel(next);
}

RecordedGame::RecordedGame(int level) {
    platform.watched = &game;
    game.Start();
    EnterLevel(game, level);
}

// One life left, with the player at (4000, 5600), which the header places in the lava below the
// view of level 1-1.
void LoseOnTheNextTick(Game& game) {
    game.scene.livesLabel.Caption = "Lives: 1";
    game.scene.Tovik.Left = 4000;
    game.scene.Tovik.Top = 5600;
}

void WinOnTheNextTick(Game& game) {
    game.Form1.Caption = "Level 1-4";
    game.scene.Boss.Visible = false;
}

SceneObject Box(float left, float top, float width, float height) {
    SceneObject o;
    o.Left = left;
    o.Top = top;
    o.Width = width;
    o.Height = height;
    return o;
}

std::string_view FormName(PlayerForm form) {
    switch (form) {
    case PlayerForm::Small: return "small";
    case PlayerForm::Big: return "big";
    case PlayerForm::Fire: return "fire";
    }
    return "?";
}

std::string_view PlaceName(Place place) {
    switch (place) {
    case Place::Above: return "Above";
    case Place::Below: return "Below";
    case Place::Right: return "Right";
    case Place::Left: return "Left";
    case Place::AboveRightTie: return "AboveRightTie";
    case Place::BelowLeftTie: return "BelowLeftTie";
    case Place::RightLeftTie: return "RightLeftTie";
    }
    return "?";
}

// For Above, an object Top of 1000, a player height of 300 and depth 20 give Top 720, so the
// player's bottom edge lies 20 twips inside the object.
std::pair<float, float> PlaceAgainst(const SceneObject& o, Size player, Place place, float depth) {
    const float w = player.width;
    const float h = player.height;
    const float d = depth;
    switch (place) {
    case Place::Above: return {o.Left, o.Top - h + d};
    case Place::Below: return {o.Left, o.Top + o.Height - d};
    case Place::Right: return {o.Left + o.Width - d, o.Top};
    case Place::Left: return {o.Left - w + d, o.Top};
    case Place::AboveRightTie: return {o.Left + o.Width - d, o.Top - h + d};
    case Place::BelowLeftTie: return {o.Left - w + d, o.Top + o.Height - d};
    case Place::RightLeftTie: return {o.Left + (o.Width - w) / 2, o.Top + (o.Height - h) / 2};
    }
    return {0, 0};
}

}  // namespace hopwick::test
