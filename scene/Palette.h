#pragma once

#include "scene/SceneObject.h"

// The game's colours, named by what wears them. Where two things share a
// colour they still get a name each: the fire form is told by the fireball's
// colour, not by the lifts'.
namespace hopwick::palette {

// Outdoors: levels 1-1 and 1-2.
inline constexpr OleColor kSky = 0x00FFFF00;  // the window, and the labels on it
inline constexpr OleColor kGrass = 0x0000C000;
inline constexpr OleColor kLava = 0x000000FF;
inline constexpr OleColor kBrick = 0x00004080;
inline constexpr OleColor kQuestionBlock = 0x0000FFFF;  // and its "?" face
inline constexpr OleColor kUsedQuestionBlock = 0x0000C0C0;
inline constexpr OleColor kLift = 0x000080FF;

// The castle: levels 1-3 and 1-4.
inline constexpr OleColor kCastleStone = 0x00808080;  // the floors, and the labels in front of them
inline constexpr OleColor kCastleDark = 0x00000000;   // the window
inline constexpr OleColor kBossAttack = 0x0000FF00;

// The fireball's colour is also the player's fire power.
inline constexpr OleColor kFireball = 0x000000FF;           // 255
inline constexpr OleColor kFireballWithPower = 0x000080FF;  // 33023

}  // namespace hopwick::palette
