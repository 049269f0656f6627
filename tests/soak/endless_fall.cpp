// A player off every floor falls for ten million ticks: the speed stops at
// its limit, every position stays finite, and once the player is far below
// the window the integer edges saturate instead of wrapping. The player is
// then swept left and right under the whole level, so every floor, block,
// enemy and the lava is tested against a rectangle far beyond 32-bit range:
// a wrapped edge would land the player, hurt it or kill it.
//
//   hopwick_endless_fall [TICKS]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "game/Game.h"
#include "scene/Rect.h"
#include "support/RecordingPlatform.h"
#include "support/SceneLookup.h"

namespace {

int Fail(long long tick, const std::string& what) {
    std::fprintf(stderr, "endless fall: tick %lld: %s\n", tick, what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const long long totalTicks = argc > 1 ? std::atoll(argv[1]) : 10'000'000;
    constexpr std::int16_t kTop = std::numeric_limits<std::int16_t>::max();
    constexpr std::int32_t kFar = std::numeric_limits<std::int32_t>::max();
    // Past this many ticks the player's top is beyond 2^31 twips.
    constexpr long long kFarBelow = 100'000;

    hopwick::test::RecordingPlatform platform;
    hopwick::Game game(platform);
    game.Start();
    auto& tovik = game.scene.Tovik;
    tovik.Left = -1'000'000;  // nothing stands there, not even parked objects

    std::int16_t lastYSpeed = game.YSpeed;
    float lastTop = tovik.Top;
    for (long long tick = 1; tick <= totalTicks; ++tick) {
        // Under the level from its left edge to just short of the level end.
        if (tick > kFarBelow) tovik.Left = static_cast<float>((tick * 70) % 21000 - 2000);
        game.Tick();

        if (game.YSpeed < lastYSpeed) return Fail(tick, "YSpeed fell to " + std::to_string(game.YSpeed));
        if (tovik.Top < lastTop) return Fail(tick, "the player rose");
        lastYSpeed = game.YSpeed;
        lastTop = tovik.Top;
        for (const hopwick::SceneObject* object : game.scene.DrawOrder()) {
            for (float value : {object->Left, object->Top, object->Width, object->Height}) {
                if (!std::isfinite(value)) return Fail(tick, std::string(object->Name) + " left the finite numbers");
            }
        }
        if (tick > kFarBelow && hopwick::test::ObjectRect(tovik).top != kFar) {
            return Fail(tick, "the player's top edge does not saturate");
        }
        if (game.Ended() || !platform.events.empty() || game.LivesLeft() != 3 || game.CurrentLevel() != 1 ||
            game.CurrentPlayerForm() != hopwick::PlayerForm::Small) {
            return Fail(tick, "the falling player met something");
        }
    }

    std::printf("endless fall: %lld ticks, YSpeed %d, FireYSpeed %d, Top %.9g\n", totalTicks, game.YSpeed,
                game.FireYSpeed, tovik.Top);
    if (totalTicks > kFarBelow && (game.YSpeed != kTop || game.FireYSpeed != kTop)) {
        return Fail(totalTicks, "a falling speed did not stop at 32767");
    }
    return 0;
}
