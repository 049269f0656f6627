// The cost of the sound: mixing during play, finding a step's cues, and
// rendering every sound the first time.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchGames.h"
#include "audio/CueDetector.h"
#include "audio/Mixer.h"

namespace hopwick::bench {
namespace {

using namespace audio;

// One second of play as the device asks for it, 1024 frames at a time:
// the outdoor tune and an effect every half second, some overlapping.
void BM_MixOneSecondOfPlay(benchmark::State& state) {
    SoundBank bank;
    bank.RenderAll();
    Mixer mixer(bank);
    mixer.SetTune(Tune::Outdoor);
    std::vector<float> buffer(1024);
    std::size_t next = 0;
    for (auto _ : state) {
        for (std::size_t frames = 0; frames < kSampleRate; frames += buffer.size()) {
            if (frames % (kSampleRate / 2) < buffer.size()) mixer.Play(static_cast<Cue>(next++ % (kCueCount - 2)));
            mixer.Mix(buffer);
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    // CPU time per iteration is the share of one core that 48 kHz takes.
}
BENCHMARK(BM_MixOneSecondOfPlay)->Unit(benchmark::kMicrosecond);

// The detector's work after one tick: the game before and after a tick of
// ordinary play, in turn.
void BM_CuesOfOneStep(benchmark::State& state) {
    test::RecordingPlatform platform;
    Game before = MidLevel(platform, static_cast<int>(state.range(0)));
    Game after = before;
    after.Tick();
    CueDetector detector(before);
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(detector.Step(flip ? before : after, StepKind::Tick));
        flip = !flip;
    }
}
BENCHMARK(BM_CuesOfOneStep)->DenseRange(1, 4)->ArgName("level")->Unit(benchmark::kMicrosecond);

// Every effect and both tunes, rendered once: what the first sounds cost.
void BM_RenderEverySound(benchmark::State& state) {
    for (auto _ : state) {
        SoundBank bank;
        bank.RenderAll();
        benchmark::DoNotOptimize(bank.Effect(Cue::Jump));
    }
}
BENCHMARK(BM_RenderEverySound)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hopwick::bench

BENCHMARK_MAIN();
