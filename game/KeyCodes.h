#pragma once

namespace hopwick {

// Virtual-key codes the game reacts to.
enum KeyCode : int { kKeySpace = 32, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39 };

}  // namespace hopwick
