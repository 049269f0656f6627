#pragma once

// The sizes of things in twips, as the design lays them out. The level
// set-ups never resize anything but floors, lava and the window; only the
// player's size changes in play, and it is the player's form.
namespace hopwick {

struct Size {
    float width = 0;
    float height = 0;
};

namespace sizes {

// The window's drawing surface: 1272 x 368 pixels at 15 twips a pixel.
inline constexpr Size kSurface{19080, 5520};

inline constexpr Size kSmallPlayer{495, 615};
inline constexpr Size kBigPlayer{615, 855};

inline constexpr Size kFloor{19095, 495};  // a little wider than the surface
inline constexpr Size kLava{13215, 495};
inline constexpr Size kLongBrick{855, 255};  // bricks 0 and 1
inline constexpr Size kBlock{735, 375};      // the other bricks, question blocks and their faces
inline constexpr Size kFixedPlatform{3255, 495};
inline constexpr Size kLift{1455, 375};
inline constexpr Size kPowerUp{495, 495};
inline constexpr Size kWumpet{495, 495};
inline constexpr Size kZorbin{495, 750};
inline constexpr Size kBoss{1215, 1095};
inline constexpr Size kBossAttack{855, 255};
inline constexpr Size kFireball{255, 255};

// The labels along the top of the window share one height.
inline constexpr float kLabelHeight = 495;

}  // namespace sizes
}  // namespace hopwick
