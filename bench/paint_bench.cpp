// The cost of painting one whole frame of each level into a buffer like the
// window's, at 1x and at twice the size (a HiDPI screen), and what the
// painter allocates while doing it.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <time.h>

#include <algorithm>
#include <vector>

#include "AllocCounter.h"
#include "BenchGames.h"
#include "ui/Render.h"

namespace hopwick::bench {
namespace {

// The window's backing store on a 24-bit X display, and the simulator's
// render, are 32-bit RGB.
QImage WindowBuffer() { return QImage(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32); }

// A frame as the window paints it: a fresh QPainter on the buffer, the
// scene, done. The painter's own work is counted apart from QPainter's.
void BM_PaintFrame(benchmark::State& state) {
    test::RecordingPlatform platform;
    const Game game = MidLevel(platform, static_cast<int>(state.range(0)));
    QImage buffer = WindowBuffer();
    ScenePainter scenePainter;
    {
        QPainter warmUp(&buffer);  // pictures scaled to their sizes once, as the window's first frame does
        scenePainter.Paint(warmUp, game);
    }

    std::uint64_t inFrame = 0;
    std::uint64_t inScene = 0;
    for (auto _ : state) {
        const std::uint64_t frameStart = Allocations();
        QPainter painter(&buffer);
        const std::uint64_t sceneStart = Allocations();
        scenePainter.Paint(painter, game);
        inScene += Allocations() - sceneStart;
        painter.end();
        inFrame += Allocations() - frameStart;
    }
    benchmark::DoNotOptimize(buffer.constBits());
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(inFrame), benchmark::Counter::kAvgIterations);
    state.counters["allocs_in_scene"] = benchmark::Counter(static_cast<double>(inScene), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PaintFrame)->DenseRange(1, 4)->ArgName("level")->Unit(benchmark::kMicrosecond);

// A frame of level 1-4 composed and drawn at 1x, without and with a ghost a
// little ahead of the player: what its one see-through picture costs.
void BM_PaintFrameWithGhost(benchmark::State& state) {
    test::RecordingPlatform platform;
    const Game game = MidLevel(platform, kLevelCount);
    Game ghost = game;
    ghost.scene.Tovik.Left += 1500;
    const ViewPlacement view = ViewAtScale(kSurfaceWidth, 1);
    QImage buffer = WindowBuffer();
    ScenePainter scenePainter;
    Frame frame;
    const auto paint = [&] {
        ComposeFrame(game, frame);
        if (state.range(0) == 1) AddGhost(game, ghost, frame);
        QPainter painter(&buffer);
        scenePainter.Draw(painter, frame, view);
    };
    paint();
    for (auto _ : state) paint();
    benchmark::DoNotOptimize(buffer.constBits());
}
BENCHMARK(BM_PaintFrameWithGhost)->DenseRange(0, 1)->ArgName("ghost")->Unit(benchmark::kMicrosecond);

// The CPU time this thread has had, in milliseconds: a frame's own time,
// whatever else the machine runs meanwhile.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A frame at two device pixels to a surface pixel, as the window paints it:
// composed, then drawn into a buffer of the device's size. Each frame's CPU
// time is taken on its own for the 99th percentile.
void BM_PaintFrameAt2x(benchmark::State& state) {
    test::RecordingPlatform platform;
    const Game game = MidLevel(platform, static_cast<int>(state.range(0)));
    constexpr double kScale = 2;
    const ViewPlacement view = ViewAtScale(kSurfaceWidth, kScale);
    QImage buffer(view.width, view.height, QImage::Format_RGB32);
    ScenePainter scenePainter;
    Frame frame;
    const auto paint = [&](QPainter& painter) {
        ComposeFrame(game, frame);
        scenePainter.Draw(painter, frame, view);
    };
    {
        QPainter warmUp(&buffer);  // pictures and labels made for the scale once
        paint(warmUp);
    }

    std::vector<double> frameMs;
    frameMs.reserve(1 << 16);
    std::uint64_t inScene = 0;
    for (auto _ : state) {
        const double start = ThreadCpuMs();
        QPainter painter(&buffer);
        const std::uint64_t sceneStart = Allocations();
        paint(painter);
        inScene += Allocations() - sceneStart;
        painter.end();
        if (frameMs.size() < frameMs.capacity()) {
            frameMs.push_back(ThreadCpuMs() - start);
        }
    }
    benchmark::DoNotOptimize(buffer.constBits());
    std::sort(frameMs.begin(), frameMs.end());
    const auto p99 = frameMs.empty() ? 0.0 : frameMs[std::min(frameMs.size() - 1, frameMs.size() * 99 / 100)];
    state.counters["p99_ms"] = p99;
    state.counters["allocs_in_scene"] = benchmark::Counter(static_cast<double>(inScene), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PaintFrameAt2x)->DenseRange(1, 4)->ArgName("level")->Unit(benchmark::kMicrosecond);

// For comparison: the first frame of a new painter, which decodes the eight
// pictures and scales them to their sizes.
void BM_FirstFrame(benchmark::State& state) {
    test::RecordingPlatform platform;
    const Game game = MidLevel(platform, 1);
    QImage buffer = WindowBuffer();
    for (auto _ : state) {
        ScenePainter scenePainter;
        QPainter painter(&buffer);
        scenePainter.Paint(painter, game);
    }
    benchmark::DoNotOptimize(buffer.constBits());
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hopwick::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
