// The cost of one tick in each level, beside the cost of the bare overlap
// tests that a tick makes.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "AllocCounter.h"
#include "BenchGames.h"
#include "scene/Rect.h"

namespace hopwick::bench {
namespace {

// Short enough that in every level the round is ordinary play: nobody dies,
// no level ends.
constexpr int kTicksPerRound = 250;

// Seconds per tick, printed with an SI prefix ("350n" is 350 ns).
benchmark::Counter PerTick() {
    return benchmark::Counter(kTicksPerRound,
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Tick(benchmark::State& state) {
    test::RecordingPlatform platform;
    const Game start = MidLevel(platform, static_cast<int>(state.range(0)));
    {
        Game trial = start;
        for (int i = 0; i < kTicksPerRound; ++i) trial.Tick();
        if (trial.Ended() || trial.Form1.Caption != start.Form1.Caption ||
            trial.scene.livesLabel.Caption != start.scene.livesLabel.Caption) {
            state.SkipWithError("the round is not ordinary play: a life or the level ended");
            return;
        }
    }

    std::uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Game game = start;
        const std::uint64_t before = Allocations();
        state.ResumeTiming();
        for (int i = 0; i < kTicksPerRound; ++i) game.Tick();
        benchmark::DoNotOptimize(game.scene.Tovik.Top);
        allocations += Allocations() - before;
    }
    state.counters["per_tick"] = PerTick();
    state.counters["allocs_per_tick"] =
        benchmark::Counter(static_cast<double>(allocations) / kTicksPerRound, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Tick)->DenseRange(1, 4)->ArgName("level")->Unit(benchmark::kMicrosecond);

// The overlap tests alone: the pairs the tick's checks compare, once each.
void BM_OverlapsOfOneTick(benchmark::State& state) {
    test::RecordingPlatform platform;
    const Game game = MidLevel(platform, static_cast<int>(state.range(0)));
    const Scene& s = game.scene;
    std::vector<std::pair<const SceneObject*, const SceneObject*>> pairs;
    const auto addAll = [&](const SceneObject& mover, auto& solids) {
        for (const SceneObject& solid : solids) pairs.emplace_back(&mover, &solid);
    };
    addAll(s.Tovik, s.floors);
    addAll(s.Tovik, s.bricks);
    addAll(s.Tovik, s.questionBlocks);
    addAll(s.Tovik, s.lifts);
    for (const SceneObject* solid : {&s.mushroom, &s.fireFlower, &s.lava, &s.Wumpet, &s.Zorbin}) {
        pairs.emplace_back(&s.Tovik, solid);
    }
    pairs.emplace_back(&s.Fireball, &s.Wumpet);
    pairs.emplace_back(&s.Fireball, &s.Zorbin);
    addAll(s.Fireball, s.floors);
    addAll(s.Fireball, s.bricks);
    addAll(s.Fireball, s.questionBlocks);
    pairs.emplace_back(&s.Fireball, &s.Boss);
    addAll(s.Tovik, s.bossVolley);
    pairs.emplace_back(&s.Tovik, &s.Boss);

    int overlapping = 0;
    for (auto _ : state) {
        for (int i = 0; i < kTicksPerRound; ++i) {
            benchmark::ClobberMemory();  // the objects may have moved: test them all again
            for (const auto& [a, b] : pairs) overlapping += Overlaps(*a, *b) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(overlapping);
    state.counters["pairs"] = static_cast<double>(pairs.size());
    state.counters["per_tick"] = PerTick();
}
BENCHMARK(BM_OverlapsOfOneTick)->DenseRange(1, 4)->ArgName("level")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hopwick::bench

BENCHMARK_MAIN();
