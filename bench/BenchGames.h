#pragma once

#include <string_view>

#include "game/Game.h"

namespace hopwick::bench {

// Answers every box at once and stays at the top of the screen.
class QuietPlatform final : public Platform {
public:
    void ShowMessage(std::string_view, std::string_view) override {}
    void EndProgram() override {}
    float WindowTop() const override { return 0; }
};

// A game some way into level 1 to 4: the player has walked right for 40
// ticks and stood for 100, where nothing reaches him for a few hundred more.
inline Game MidLevel(Platform& platform, int level) {
    Game game(platform);
    game.Form_Load();
    switch (level) {
    case 2: game.LoadLevel2(); break;
    case 3: game.LoadLevel3(); break;
    case 4: game.LoadLevel3(); game.LoadLevel4(); break;
    default: break;
    }
    game.Form_KeyDown(kKeyRight);
    for (int i = 0; i < 40; ++i) game.Timer1_Timer();
    game.Form_KeyUp(kKeyRight);
    for (int i = 0; i < 100; ++i) game.Timer1_Timer();
    return game;
}

}  // namespace hopwick::bench
