#pragma once

#include <string>

#include "game/Game.h"

namespace hopwick {

// Renders the drawing surface for `game` and writes it as a PNG. Works
// without a window: when the program has no QGuiApplication yet, one is
// made on the offscreen platform. False with a reason on failure.
bool RenderPng(const Game& game, const std::string& path, std::string& error);

}  // namespace hopwick
