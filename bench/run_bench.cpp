// What racing a ghost costs the session: a tick and a frame with and without
// one; and how many runs `hopwick-sim --verify` checks in a second.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "script/Simulator.h"
#include "script/Verify.h"
#include "session/Ghost.h"
#include "session/Session.h"

namespace hopwick::bench {
namespace {

std::string WinningReplay() {
    std::ifstream file(std::string(HOPWICK_SCENARIOS_DIR) + "/replay_win.sim", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A session ticking at its own pace, the player standing in level 1-1, with
// the winning run's ghost when the argument is 1: the ticks of a second and
// a frame for each, round after round.
void BM_SecondOfPlay(benchmark::State& state) {
    const bool withGhost = state.range(0) == 1;
    const std::string script = WinningReplay();
    constexpr int kTicks = 64;
    for (auto _ : state) {
        state.PauseTiming();
        Session session;
        Ghost ghost(session);
        session.AddFeature(ghost);
        std::string error;
        if (withGhost && !ghost.Race(script, error)) state.SkipWithError(error.c_str());
        session.SetHeld(Hold::Hidden, false);
        state.ResumeTiming();
        for (std::int64_t tick = 0; tick < kTicks; ++tick) {
            session.Advance(tick * TickSchedule::kTickNanoseconds);
            benchmark::DoNotOptimize(session.Compose(tick * TickSchedule::kTickNanoseconds).ops.size());
        }
    }
    state.counters["per_tick_and_frame"] =
        benchmark::Counter(kTicks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SecondOfPlay)->DenseRange(0, 1)->ArgName("ghost")->Unit(benchmark::kMicrosecond);

// The winning replay, read and run as --verify runs it, hashing included.
void BM_VerifyWinningRun(benchmark::State& state) {
    const std::string script = WinningReplay();
    for (auto _ : state) {
        std::istringstream in(script);
        std::ostringstream out;
        std::ostringstream err;
        if (sim::VerifyScript(in, out, err) != sim::kExitOk) state.SkipWithError("the run does not verify");
        benchmark::DoNotOptimize(out.str().size());
    }
    state.counters["runs_per_second"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_VerifyWinningRun)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hopwick::bench

BENCHMARK_MAIN();
