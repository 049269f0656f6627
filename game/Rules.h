#pragma once

#include <cstdint>

#include "scene/Sizes.h"

// The numbers of the rules that are not sizes or colours: points, speeds,
// and the places things are put when they leave play.
namespace hopwick {

namespace points {
inline constexpr double kBrick = 50;
inline constexpr double kQuestionBlock = 100;
inline constexpr double kMushroom = 300;
inline constexpr double kMushroomWithFirePower = 500;
inline constexpr double kFireFlower = 500;
inline constexpr double kWumpet = 150;
inline constexpr double kZorbin = 175;
}  // namespace points

// In twips per tick; a positive speed moves right or down.
namespace speeds {
inline constexpr std::int16_t kRun = 50;
inline constexpr std::int16_t kJump = -50;
inline constexpr std::int16_t kFall = 1;  // added to both vertical speeds every tick
inline constexpr std::int16_t kFireball = 40;
inline constexpr std::int16_t kFireballDrop = 1;  // the vertical speed a fireball is thrown with
inline constexpr double kBounce = -0.8;           // a bounce keeps four fifths of the fall, turned upwards
inline constexpr int kWumpet = -10;
inline constexpr int kZorbin = -5;
inline constexpr int kBoss = 10;  // walking, in level 1-3
inline constexpr std::int16_t kVolley = -10;
inline constexpr int kVolleySpread = 3;  // the outer projectiles drift apart by this much
inline constexpr int kLiftRise = -30;
}  // namespace speeds

// Out of play. Parked objects still take part in every check where they now
// are; only their place tells that they are gone.
namespace parked {
inline constexpr float kJustBelowView = sizes::kSurface.height;
inline constexpr float kPowerUpsBelowView = 5820;
inline constexpr float kFarBelow = 10000;
inline constexpr float kDefeatedBoss = 100000;
inline constexpr float kJustLeftOfView = -1000;
inline constexpr float kFarLeft = -1000000;
}  // namespace parked

// Where levels 1-2 to 1-4 start the player, and where a landing on the boss
// sends it back to.
inline constexpr float kLevelStartLeft = 1200;

}  // namespace hopwick
