// The slide compositor drawing cross-fades: each round clears the slide on screen (it
// fades out over 0.3 s) and presents the next (a title and three bullets, its text
// different each time) over it, then draws every 1/60 s of the fade at full size, as the
// slide queue's timer does. 60 rounds. Reported:
// - frame_median_ms / frame_p99_ms: one slide frame, both scenes drawn and the frame ready
//   for the program picture's slide layer;
// - cpu_ms_per_frame: the whole process's CPU over the rounds (the GPU driver's threads
//   included: on a machine without a GPU they draw the quads), per frame drawn;
// - gpu: 1 when the frames were drawn on the GPU.
// Figures are reported, never asserted.
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/model/TarquelleDocConfiguration.h"
#include "app/render/SlideCompositor.h"
#include "app/render/SlideQueue.h"
#include "bench/support/ChapterSlide.h"
#include "bench/support/ProcessCpu.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>

using namespace vantle;

namespace {

constexpr int kRounds = 60;
constexpr double kStep = 1.0 / 60;

std::shared_ptr<const SlideSnapshot> slideSaying(int n, const TarquelleDoc& document)
{
    return SlideSnapshot::make(*bench::chapterSlide(n), &document);
}

void BM_SlideCrossFade(benchmark::State& state)
{
    const auto document = std::make_shared<TarquelleDoc>(std::make_shared<Script>(), TarquelleDoc::defaultConfiguration());
    // The compositor's own timer sees the time the benchmark has reached, so it draws
    // nothing the benchmark does not also draw.
    std::atomic<double> now{1000};
    std::atomic<int> drawn{0};
    std::shared_ptr<SlideCompositor> compositor;
    bool onGpu = false;
    slideQueue().sync([&] {
        compositor = std::make_shared<SlideCompositor>([&] { return now.load(); });
        compositor->setSink([&](PixelBufferRef, bool) { ++drawn; });
        compositor->present(slideSaying(0, *document), {}, true);
    });

    std::vector<double> frameMs;
    for (auto _ : state) {
        const double cpuBefore = bench::processCpuSeconds();
        const int drawnBefore = drawn.load();
        for (int round = 1; round <= kRounds; ++round) {
            slideQueue().sync([&] {
                compositor->clear();
                compositor->present(slideSaying(round, *document), {}, true);
            });
            for (double t = kStep; t <= SlideCompositor::clearFadeDuration + kStep; t += kStep) {
                now = now.load() + kStep;
                slideQueue().sync([&] {
                    const auto start = std::chrono::steady_clock::now();
                    compositor->renderFrame(now.load());
                    frameMs.push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                    onGpu = compositor->drewOnGpu();
                });
            }
        }
        const double cpu = bench::processCpuSeconds() - cpuBefore;
        const int frames = drawn.load() - drawnBefore;
        std::sort(frameMs.begin(), frameMs.end());
        state.counters["frames"] = frames;
        state.counters["frame_median_ms"] = frameMs[frameMs.size() / 2];
        state.counters["frame_p99_ms"] = frameMs[std::min(frameMs.size() - 1, frameMs.size() * 99 / 100)];
        state.counters["cpu_ms_per_frame"] = cpu * 1000.0 / std::max(frames, 1);
        state.counters["gpu"] = onGpu ? 1 : 0;
    }
    slideQueue().sync([&] { compositor.reset(); });
}
BENCHMARK(BM_SlideCrossFade)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
