#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "scene/SceneObject.h"

namespace hopwick {

inline constexpr std::size_t kObjectCount = 45;

// Every object of the window, as named members so the game reaches them
// without look-ups. A default-constructed Scene holds the design layout.
struct Scene {
    Scene();

    std::array<SceneObject, 3> bossVolley;
    std::array<SceneObject, 5> floors;
    std::array<SceneObject, 5> lifts;
    SceneObject mushroom;
    SceneObject fireFlower;
    SceneObject TovikRight;
    SceneObject TovikLeft;
    SceneObject Boss;
    SceneObject Zorbin;
    SceneObject Wumpet;
    SceneObject lava;
    SceneObject Tovik;
    SceneObject Fireball;
    SceneObject scoreLabel;
    SceneObject scoreTitle;
    SceneObject livesLabel;
    std::array<SceneObject, 9> bricks;
    std::array<SceneObject, 5> questionFaces;
    std::array<SceneObject, 5> questionBlocks;

    // The objects in draw order: element 0 is drawn last, on top of all
    // others; element 44 is drawn first. The pointers refer into this scene.
    using DrawList = std::array<SceneObject*, kObjectCount>;
    using ConstDrawList = std::array<const SceneObject*, kObjectCount>;
    DrawList DrawOrder();
    ConstDrawList DrawOrder() const;

};

}  // namespace hopwick
