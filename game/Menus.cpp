/*
 * Handles the menu commands: Exit ends the program through the platform, and the two help items
 * show fixed texts in a modal box. Each does nothing once the game has ended.
 */
#include "game/Game.h"

namespace hopwick {

namespace {

// The texts are shown as they have always read, slips included ("fro  you").
constexpr std::string_view kHowToPlay =
    "Objective of Game:\r\n"
    "\r\n"
    "To go through World 1 and beat Brax Zorbin in the castle\r\n"
    "\r\n"
    "How to proceed from level to level:\r\n"
    "\r\n"
    "You must get fro  you starting position in the level to the very right side of the window\r\n"
    "\r\n"
    "Movement:\r\n"
    "\r\n"
    "Up Arrow-Key = Jump\r\n"
    "Left Arrow-Key = Move Left\r\n"
    "Right Arrow-Key = Move Right\r\n"
    "\r\n"
    "If you have collected a Fireflower:\r\n"
    "\r\n"
    "Spacebar = Shooting Fireballs";

// Lines are joined by CR LF, as Platform::ShowMessage expects.
constexpr std::string_view kAbout = "Hopwick\r\nBy: Orlan Vesk";

}  // namespace

void Game::Exit() {
    // The guard makes a second Exit do nothing, so the platform's EndProgram is not called again.
    if (!ended_) EndProgram();
}

void Game::ShowHowToPlay() {
    if (!ended_) platform_.ShowMessage("How To Play", kHowToPlay);
}

void Game::ShowAbout() {
    if (!ended_) platform_.ShowMessage("About", kAbout);
}

}  // namespace hopwick
