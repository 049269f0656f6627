// A player off every floor falls for ten million ticks: the speed stops at
// its limit and every position stays finite.
#include <cmath>
#include <cstdio>
#include <limits>

#include "game/Game.h"

namespace {

class NullPlatform : public hopwick::Platform {
public:
    void ShowMessage(std::string_view, std::string_view) override {}
    void EndProgram() override {}
    float WindowTop() const override { return 0; }
};

}  // namespace

int main() {
    NullPlatform platform;
    hopwick::Game game(platform);
    game.Form_Load();
    game.scene.Tovik.Left = -1'000'000;  // nothing stands there, not even parked objects
    constexpr long long kTicks = 10'000'000;
    for (long long i = 0; i < kTicks; ++i) game.Timer1_Timer();

    const auto& tovik = game.scene.Tovik;
    const bool ok = game.YSpeed == std::numeric_limits<std::int16_t>::max() && std::isfinite(tovik.Top) &&
                    std::isfinite(game.scene.Fireball.Top) && game.scene.lblMessage.Caption == "Lives: 3";
    std::printf("endless fall: %lld ticks, YSpeed %d, Top %.9g\n", kTicks, game.YSpeed, tovik.Top);
    return ok ? 0 : 1;
}
