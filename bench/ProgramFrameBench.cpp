// The program frame on the GPU: one composed 1080p frame (shared content, the camera keyed
// and graded by a lookup table as a half-size picture in picture over it, the slide on
// top) read back into a pixel buffer; and the frame clock keeping its 30 ticks a second
// while it composes such frames. The distribution also runs the round picture in picture
// and the keyed camera full frame (under the slide, with no shared content), and the frame
// with the countdown's clock face, running and glowing as it completes. Run on Mesa
// llvmpipe here; figures are reported, never asserted.
#include "app/render/GpuSceneFrameDrawer.h"
#include "app/render/LookupTable.h"
#include "app/render/NewestFrameSink.h"
#include "app/render/ProgramFrameClock.h"
#include "app/render/RenderQueue.h"
#include "app/render/SceneRenderer.h"
#include "app/render/SlideRenderService.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/SourceConfiguration.h"
#include "app/shell/Presentable.h"

#include <QCoreApplication>
#include <QPainter>

#include "bench/support/TickLateness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <vector>
#include "bench/support/ChapterSlide.h"

using namespace vantle;

namespace {

PixelBufferRef greenScreenFrame(QColor subject)
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0, 255, 0));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(subject);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(660, 240, 600, 840));
    painter.end();
    return PixelBuffer::fromImage(image);
}

PixelBufferRef patternFrame(QColor base)
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    image.fill(base);
    QPainter painter(&image);
    for (int x = 0; x < 1920; x += 120)
        painter.fillRect(x, 0, 60, 1080, base.darker(140));
    painter.end();
    return PixelBuffer::fromImage(image);
}

class StillSource : public Presentable {
public:
    explicit StillSource(PixelBufferRef f) : frame(std::move(f)) {}
    QString presentationIdentifier() const override { return QStringLiteral("bench"); }
    PixelBufferRef nextPixelBuffer() override { return frame; }
    PixelBufferRef frame;
};

SceneFilter warmLookupTable()
{
    const int n = 33;
    QByteArray data;
    data.reserve(n * n * n * 4);
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r) {
                data.append(char(std::min(255, r * 255 / (n - 1) + 12)));
                data.append(char(g * 255 / (n - 1)));
                data.append(char(std::max(0, b * 255 / (n - 1) - 12)));
                data.append(char(255));
            }
    SceneFilter filter;
    filter.kind = SceneFilter::Kind::LookupTable;
    filter.tag = QStringLiteral("bench-camera");
    filter.lookupTable = std::make_shared<const LookupTable>(LookupTable::fromStored(data, n));
    return filter;
}

// A renderer composing the full program picture: shared content with the camera (keyed,
// with its lookup table) laid over it by the picture-in-picture type, or the camera full
// frame without content, and the slide on top.
struct ComposedProgram {
    SceneRenderer renderer{std::make_unique<GpuSceneFrameDrawer>()};
    std::shared_ptr<StillSource> content = std::make_shared<StillSource>(patternFrame(QColor(40, 70, 160)));
    PixelBufferRef cameras[2] = {greenScreenFrame(QColor(200, 60, 60)), greenScreenFrame(QColor(60, 60, 200))};
    PixelBufferRef slide;
    bool showsContent = true;

    explicit ComposedProgram(SceneLayout layout = SceneLayout::contentWithPictureInPicture,
                             PictureInPictureType pictureInPicture = PictureInPictureType::chromaKeyOverlay)
        : showsContent(layout != SceneLayout::mainCamera)
    {
        QImage slideImage(1920, 1080, QImage::Format_ARGB32_Premultiplied);
        slideImage.fill(Qt::transparent);
        QPainter painter(&slideImage);
        painter.setPen(Qt::white);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 72, QFont::Bold));
        painter.drawText(QRect(0, 80, 1920, 200), Qt::AlignCenter, QStringLiteral("Program frame"));
        painter.end();
        slide = PixelBuffer::fromImage(slideImage);

        auto keyed = std::make_shared<SourceConfiguration>();
        keyed->chromaKeyEnabled = true;
        keyed->chromaKey.wrappedValue = QColor(0, 255, 0);
        renderer.updateCameraShaderModifiers(keyed);
        renderer.setCameraLUT(warmLookupTable());
        renderer.updateMainCameraLayer(layout, pictureInPicture);
        renderQueue().sync([this] {
            renderer.setSlideFrame(slide, true);
            // The layout's fades run on the monotonic clock: render until they have ended,
            // so every measured frame shows the settled picture.
            const auto settled = std::chrono::steady_clock::now() +
                                 std::chrono::duration<double>(SceneRenderer::cameraFadeDuration * 2 + 0.1);
            int frame = 0;
            while (std::chrono::steady_clock::now() < settled)
                compose(frame++);
        });
    }

    // One frame as the clock composes it; `frame` alternates the camera picture so its
    // upload is part of every frame.
    void compose(int frame)
    {
        renderer.setCameraFrame(cameras[frame % 2]);
        renderer.setSharedContent(showsContent ? content : nullptr);
        renderer.setDrawingFrame(nullptr, true);
        renderer.render();
    }

    // Composes `count` frames, each on its own turn of the render queue, and adds how long
    // each took (milliseconds) to `times`.
    void timeFrames(int count, std::vector<double>& times)
    {
        for (int i = 0; i < count; ++i)
            renderQueue().sync([&] {
                const auto start = std::chrono::steady_clock::now();
                compose(timedFrames++);
                times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            });
    }
    int timedFrames = 0;
};

void reportFrameTimes(benchmark::State& state, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    state.counters["frames"] = double(times.size());
}

void BM_ComposedProgramFrame(benchmark::State& state)
{
    ComposedProgram program;
    int frame = 0;
    for (auto _ : state) {
        double seconds = 0;
        renderQueue().sync([&] {
            const auto start = std::chrono::steady_clock::now();
            program.compose(frame++);
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        benchmark::DoNotOptimize(program.renderer.outputPixelBuffer());
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ComposedProgramFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60)
    ->Repetitions(5)
    ->ComputeStatistics("p99",
                        [](const std::vector<double>& v) {
                            auto sorted = v;
                            std::sort(sorted.begin(), sorted.end());
                            return sorted[std::min(sorted.size() - 1, std::size_t(double(sorted.size()) * 0.99))];
                        })
    ->ReportAggregatesOnly(false);

// Per-frame times in one long run, for a median and p99 over single frames.
void BM_ComposedProgramFrameDistribution(benchmark::State& state)
{
    ComposedProgram program(SceneLayout(state.range(0)), PictureInPictureType(state.range(1)));
    std::vector<double> times;
    for (auto _ : state)
        program.timeFrames(300, times);
    reportFrameTimes(state, std::move(times));
}
BENCHMARK(BM_ComposedProgramFrameDistribution)
    ->ArgNames({"layout", "pip"})
    ->Args({int(SceneLayout::contentWithPictureInPicture), int(PictureInPictureType::chromaKeyOverlay)})
    ->Args({int(SceneLayout::contentWithPictureInPicture), int(PictureInPictureType::circle)})
    ->Args({int(SceneLayout::mainCamera), int(PictureInPictureType::chromaKeyOverlay)})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The program frame with the countdown's clock face shown (range 0), and in the first
// second of its completion, while it glows (range 1); per-frame median and p99.
void BM_ComposedProgramFrameWithClockFace(benchmark::State& state)
{
    ComposedProgram program;
    const bool completing = state.range(0) == 1;
    std::vector<double> times;
    for (auto _ : state) {
        for (int run = 0; run < 10; ++run) {
            program.renderer.resetClockFace();
            program.renderer.updateClockFace(1, QStringLiteral("0:01"));
            if (completing)
                program.renderer.updateClockFace(0, QStringLiteral("GO!"));
            // 30 frames at this cost stay well inside the completion's 1.65 s.
            program.timeFrames(30, times);
        }
    }
    reportFrameTimes(state, std::move(times));
}
BENCHMARK(BM_ComposedProgramFrameWithClockFace)
    ->ArgNames({"completing"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The frame clock for 10 s, composing the program frame on every tick: ticks that came
// later than the timer's leeway after their deadline, and ticks the timer had to skip.
void BM_FrameClockUnderLoad(benchmark::State& state)
{
    ComposedProgram program;
    NewestFrameSink sink;
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<std::chrono::steady_clock::time_point> tickTimes;
    const int wanted = 300;
    int frame = 0;
    ProgramFrameClock::Sources sources;
    sources.cameraFrame = [&]() -> PixelBufferRef {
        std::lock_guard lock(mutex);
        tickTimes.push_back(std::chrono::steady_clock::now());
        if (int(tickTimes.size()) >= wanted)
            finished.notify_all();
        return program.cameras[frame++ % 2];
    };
    sources.presentedItem = [&] { return std::static_pointer_cast<Presentable>(program.content); };
    for (auto _ : state) {
        ProgramFrameClock clock(program.renderer, sink, sources);
        clock.start();
        {
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return int(tickTimes.size()) >= wanted; });
        }
        clock.cancel();
        // A skipped tick is counted as missed, and the next one is measured against its
        // own slot.
        std::lock_guard lock(mutex);
        const double interval = std::chrono::duration<double, std::milli>(ProgramFrameClock::interval).count();
        const auto lateness = bench::TickLateness::of(tickTimes, interval);
        state.counters["ticks"] = double(tickTimes.size());
        state.counters["ticks_per_s"] = lateness.ticksPerSecond;
        state.counters["late_ticks"] = lateness.late;
        state.counters["missed_ticks"] = double(clock.missedTicks());
        state.counters["worst_late_ms"] = lateness.worstMs;
        state.counters["frames_sent"] = sink.enqueuedCount();
    }
}
BENCHMARK(BM_FrameClockUnderLoad)->Iterations(1)->Unit(benchmark::kSecond);

// The frame clock for 10 s while the slide layer changes every second: a new slide of
// a title and bullets (its text differs each time) fades in over the last, so the slide
// compositor redraws by time while the clock ticks. Reported:
// late and missed ticks, and each tick's composition (median and p99).
void BM_FrameClockWhileSlidesFade(benchmark::State& state)
{
    ComposedProgram program;
    SlideRenderService slides;
    slides.setSlideLayerSink([&](PixelBufferRef frame, bool visible) { program.renderer.setSlideFrame(frame, visible); });
    auto configuration = TarquelleDoc::defaultConfiguration();
    const auto document = std::make_shared<TarquelleDoc>(std::make_shared<Script>(), configuration);

    NewestFrameSink sink;
    std::mutex mutex;
    std::vector<std::chrono::steady_clock::time_point> ticks;
    std::vector<double> frameMs;
    int frame = 0;
    ProgramFrameClock::Sources sources;
    sources.cameraFrame = [&]() -> PixelBufferRef {
        std::lock_guard lock(mutex);
        ticks.push_back(std::chrono::steady_clock::now());
        return program.cameras[frame++ % 2];
    };
    sources.presentedItem = [&] { return std::static_pointer_cast<Presentable>(program.content); };
    sources.frameRendered = [&] {
        std::lock_guard lock(mutex);
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - ticks.back()).count());
    };
    for (auto _ : state) {
        ProgramFrameClock clock(program.renderer, sink, sources);
        clock.start();
        for (int second = 0; second < 10; ++second) {
            slides.present(bench::chapterSlide(second), document, false);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            while (std::chrono::steady_clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        clock.cancel();
        std::lock_guard lock(mutex);
        const double interval = std::chrono::duration<double, std::milli>(ProgramFrameClock::interval).count();
        const auto lateness = bench::TickLateness::of(ticks, interval);
        state.counters["ticks"] = double(ticks.size());
        state.counters["late_ticks"] = lateness.late;
        state.counters["missed_ticks"] = double(clock.missedTicks());
        state.counters["worst_late_ms"] = lateness.worstMs;
        reportFrameTimes(state, frameMs);
    }
    slides.clearSlides();
    renderQueue().sync([] {});
}
BENCHMARK(BM_FrameClockWhileSlidesFade)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
