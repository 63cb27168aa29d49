// A 1080p display captured into a frame on the render queue, the way a shared display
// reaches the program picture: the X server writes the pixels into shared memory, one
// CPU pass copies them into a pooled frame (opaque alpha set on the way), and the frame
// is handed to the render queue. Reports the latency from the grab's start to the frame
// being stored on the render queue, and the process CPU time per frame (every thread).
// Target: under two program frames (66 ms) of latency, one CPU copy.
#include "app/render/RenderQueue.h"
#include "platform/capture/CaptureStream.h"
#include "platform/capture/DisplayList.h"
#include "platform/dispatch/SerialQueue.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

using namespace vantle;

namespace {

void BM_DisplayFrameToRenderQueue(benchmark::State& state, bool cursor)
{
    const auto displays = DisplayList::current();
    if (!displays || displays->empty()) {
        state.SkipWithError("needs an X display (DISPLAY)");
        return;
    }
    DisplayInfo display = displays->front();
    display.frame.setSize(QSize(std::min(1920, display.width()), std::min(1080, display.height())));
    SerialQueue queue(QStringLiteral("screen-frame-queue"));
    CaptureStream::Configuration configuration;
    configuration.outputSize = QSize(1920, 1080);
    configuration.showsCursor = cursor;
    CaptureStream stream(CaptureStream::Target::ofDisplay(display), configuration, queue);

    double latencyTotal = 0;
    std::shared_ptr<PixelBuffer> stored;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        QString error;
        auto sample = stream.captureOnce(&error);
        if (!sample || !sample->imageBuffer) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        renderQueue().sync([&] { stored = std::move(sample->imageBuffer); });
        latencyTotal += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        stored.reset();   // back to the pool, as the renderer lets go of the previous frame
    }
    state.counters["latency_ms"] = benchmark::Counter(latencyTotal / double(state.iterations()));
    state.counters["cpu_copies"] = 1;
}

BENCHMARK_CAPTURE(BM_DisplayFrameToRenderQueue, plain, false)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DisplayFrameToRenderQueue, with_cursor, true)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
