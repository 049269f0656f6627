// Plays the game for a long time with seeded pseudo-random key events,
// restarting it whenever it ends, and checks after every tick that the
// state is one the game can be in.
//
//   hopwick-soak [TICKS] [SEED]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "game/Game.h"

namespace {

using hopwick::Game;
using hopwick::SceneObject;

class SoakPlatform : public hopwick::Platform {
public:
    void ShowMessage(std::string_view, std::string_view) override { ++messages; }
    void EndProgram() override {}
    float WindowTop() const override { return windowTop; }

    long messages = 0;
    float windowTop = 0;
};

bool OneOf(std::string_view value, std::initializer_list<std::string_view> allowed) {
    for (std::string_view a : allowed) {
        if (value == a) return true;
    }
    return false;
}

// Empty when the state is sound, else what is wrong.
std::string CheckInvariants(const Game& game) {
    const auto& s = game.scene;
    const bool small = s.Tovik.Width == 495 && s.Tovik.Height == 615 && s.Fireball.FillColor == 255;
    const bool big = s.Tovik.Width == 615 && s.Tovik.Height == 855 && s.Fireball.FillColor == 255;
    const bool fire = s.Tovik.Width == 615 && s.Tovik.Height == 855 && s.Fireball.FillColor == 33023;
    if (!small && !big && !fire) return "the player's form is none of the three";
    if (!OneOf(s.lblMessage.Caption, {"Lives: 3", "Lives: 2", "Lives: 1", "Lives: 0"})) {
        return "lives caption " + s.lblMessage.Caption;
    }
    if (!OneOf(game.Form1.Caption, {"Level 1-1", "Level 1-2", "Level 1-3", "Level 1-4"})) {
        return "level caption " + game.Form1.Caption;
    }
    for (const SceneObject* object : s.DrawOrder()) {
        for (float value : {object->Left, object->Top, object->Width, object->Height}) {
            if (!std::isfinite(value)) return std::string(object->Name) + " has a coordinate that is not finite";
        }
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    const long long totalTicks = argc > 1 ? std::atoll(argv[1]) : 10'000'000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1;
    std::mt19937_64 random(seed);
    const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    static constexpr int kKeys[] = {hopwick::kKeyLeft, hopwick::kKeyUp, hopwick::kKeyRight, hopwick::kKeySpace,
                                    0, 13, 65535};

    SoakPlatform platform;
    auto game = std::make_unique<Game>(platform);
    game->Form_Load();
    long long ticks = 0, events = 0, games = 1, levelsEntered = 0, deaths = 0;

    while (ticks < totalTicks) {
        // Mostly a few events between ticks, now and then a burst of thousands.
        const int burst = chance(1) ? 1000 + static_cast<int>(random() % 4000) : static_cast<int>(random() % 3);
        for (int i = 0; i < burst; ++i) {
            const int key = kKeys[random() % std::size(kKeys)];
            if (chance(60)) game->Form_KeyDown(key);
            else game->Form_KeyUp(key);
            ++events;
        }
        // Random keys rarely finish a level; carry the player to the right
        // edge now and then so every level and the boss get played.
        if (chance(1) && random() % 20 == 0) game->scene.Tovik.Left = 19080;
        if (chance(1) && random() % 50 == 0) game->scene.Boss.Visible = false;
        if (chance(1) && random() % 100 == 0) platform.windowTop = static_cast<float>(random() % 30000) - 10000;

        const std::string lives = game->scene.lblMessage.Caption;
        const std::string level = game->Form1.Caption;
        game->Timer1_Timer();
        ++ticks;
        if (game->scene.lblMessage.Caption != lives) ++deaths;
        if (game->Form1.Caption != level) ++levelsEntered;

        if (const std::string fault = CheckInvariants(*game); !fault.empty()) {
            std::fprintf(stderr, "soak: tick %lld (seed %u): %s\n", ticks, seed, fault.c_str());
            return 1;
        }
        if (game->Ended()) {
            game = std::make_unique<Game>(platform);
            game->Form_Load();
            ++games;
        }
    }
    std::printf("soak: %lld ticks, %lld key events, %lld games, %lld level changes, %lld deaths, %ld messages\n",
                ticks, events, games, levelsEntered, deaths, platform.messages);
    return 0;
}
