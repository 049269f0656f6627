#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/Game.h"

namespace hopwick::test {

// Records what the game asks of its window.
class FakePlatform : public Platform {
public:
    struct Message {
        std::string title;
        std::string text;
    };

    void ShowMessage(std::string_view title, std::string_view text) override {
        messages.push_back({std::string(title), std::string(text)});
    }
    void EndProgram() override { ++ends; }
    float WindowTop() const override { return windowTop; }

    std::vector<Message> messages;
    int ends = 0;
    float windowTop = 0;
};

// A bare object with the given rectangle.
inline SceneObject Box(float left, float top, float width, float height) {
    SceneObject o;
    o.Left = left;
    o.Top = top;
    o.Width = width;
    o.Height = height;
    return o;
}

// A game as the program starts it: design layout, Form_Load run.
class GameTest : public ::testing::Test {
protected:
    GameTest() { game.Form_Load(); }

    void Ticks(int count) {
        for (int i = 0; i < count; ++i) game.Timer1_Timer();
    }

    // Puts the player at (left, top) in its current size.
    void PlacePlayer(float left, float top) {
        game.scene.Tovik.Left = left;
        game.scene.Tovik.Top = top;
    }
    void MakeBig() {
        game.scene.Tovik.Width = 615;
        game.scene.Tovik.Height = 855;
    }
    void MakeFire() {
        MakeBig();
        game.scene.Fireball.FillColor = 33023;
    }

    FakePlatform platform;
    Game game{platform};
    Scene& scene = game.scene;
};

}  // namespace hopwick::test
