// The cost of one tick in each level, beside the cost of the bare overlap
// tests that a tick makes.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/Game.h"
#include "scene/Rect.h"

namespace hopwick {
namespace {

class QuietPlatform : public Platform {
public:
    void ShowMessage(std::string_view, std::string_view) override {}
    void EndProgram() override {}
    float WindowTop() const override { return 0; }
};

constexpr int kTicksPerRound = 1000;

// Seconds per tick, printed with an SI prefix ("350n" is 350 ns).
benchmark::Counter PerTick() {
    return benchmark::Counter(kTicksPerRound,
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A game some way into the given level, the player standing where nothing
// reaches it for a while.
Game MidLevel(QuietPlatform& platform, int level) {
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

void BM_Tick(benchmark::State& state) {
    QuietPlatform platform;
    const Game start = MidLevel(platform, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Game game = start;
        state.ResumeTiming();
        for (int i = 0; i < kTicksPerRound; ++i) game.Timer1_Timer();
        benchmark::DoNotOptimize(game.scene.Tovik.Top);
    }
    state.counters["per_tick"] = PerTick();
}
BENCHMARK(BM_Tick)->DenseRange(1, 4)->ArgName("level")->Unit(benchmark::kMicrosecond);

// The overlap tests alone: the pairs the tick's checks compare, once each.
void BM_OverlapsOfOneTick(benchmark::State& state) {
    QuietPlatform platform;
    const Game game = MidLevel(platform, static_cast<int>(state.range(0)));
    const Scene& s = game.scene;
    std::vector<std::pair<const SceneObject*, const SceneObject*>> pairs;
    const auto addAll = [&](const SceneObject& mover, auto& solids) {
        for (const SceneObject& solid : solids) pairs.emplace_back(&mover, &solid);
    };
    addAll(s.Tovik, s.shpFloor);
    addAll(s.Tovik, s.shpBlock);
    addAll(s.Tovik, s.shpGoldBlock);
    addAll(s.Tovik, s.MovingBlock);
    for (const SceneObject* solid : {&s.imgMushroom, &s.imgFF, &s.shpLava, &s.Wumpet, &s.Zorbin}) {
        pairs.emplace_back(&s.Tovik, solid);
    }
    pairs.emplace_back(&s.Fireball, &s.Wumpet);
    pairs.emplace_back(&s.Fireball, &s.Zorbin);
    addAll(s.Fireball, s.shpFloor);
    addAll(s.Fireball, s.shpBlock);
    addAll(s.Fireball, s.shpGoldBlock);
    pairs.emplace_back(&s.Fireball, &s.Boss);
    addAll(s.Tovik, s.BossAttack);
    pairs.emplace_back(&s.Tovik, &s.Boss);

    for (auto _ : state) {
        for (int i = 0; i < kTicksPerRound; ++i) {
            for (const auto& [a, b] : pairs) benchmark::DoNotOptimize(Overlaps(*a, *b));
        }
    }
    state.counters["pairs"] = static_cast<double>(pairs.size());
    state.counters["per_tick"] = PerTick();
}
BENCHMARK(BM_OverlapsOfOneTick)->DenseRange(1, 4)->ArgName("level")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hopwick

BENCHMARK_MAIN();
