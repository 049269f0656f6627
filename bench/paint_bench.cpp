// The cost of painting one whole frame of each level into a buffer like the
// window's, and what the painter allocates while doing it.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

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
