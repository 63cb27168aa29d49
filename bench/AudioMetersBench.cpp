// Sixteen sources' meters redrawn at 60 Hz on the main thread: each source shows its
// compact segmented meter, its full meter and its numeric readout, as the router panels
// do. Every frame the readings move, each meter's refresh tick marks it for repaint and
// the window is painted into an ARGB frame, as the window system would show it.
// Reported as the median and 99th percentile of one redraw against a 2 ms target, both as
// wall-clock time and as the main thread's own CPU time (which a busy machine's other
// processes do not inflate).
#include "app/audio-ui/FullAudioMeter.h"
#include "app/audio-ui/LUFSInfoView.h"
#include "app/audio-ui/LUFSMeterView.h"
#include "app/audio-ui/MeterRefresh.h"
#include "app/audio/engine/LUFSMeterable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <vector>

namespace vantle {
namespace {

constexpr int sourceCount = 16;

double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double percentile(std::vector<double> values, int percent)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * std::size_t(percent) / 100)];
}

void measure(benchmark::State& state, bool fullMeters)
{
    std::vector<std::shared_ptr<TestLUFSMeterable>> meters;
    std::vector<MeterRefresh*> refreshes;
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    for (int i = 0; i < sourceCount; ++i) {
        auto meter = std::make_shared<TestLUFSMeterable>(-300, -300, -300, -40, -40);
        meters.push_back(meter);
        auto* column = new QVBoxLayout;
        auto* compact = new LUFSMeterView(meter, LUFSMeterView::Style::horizontal(), &window);
        column->addWidget(compact);
        refreshes.push_back(&compact->refresh());
        if (fullMeters) {
            auto* full = FullAudioMeter::standard(meter, &window);
            auto* readout = new LUFSInfoView(meter, &window);
            column->addWidget(full, 1);
            column->addWidget(readout);
            refreshes.push_back(&full->refresh());
            refreshes.push_back(&readout->refresh());
        }
        row->addLayout(column);
    }
    window.resize(fullMeters ? 1920 : 960, fullMeters ? 520 : 40);
    window.show();
    // The benchmark drives the ticks itself, one per frame.
    for (MeterRefresh* refresh : refreshes) refresh->timer().stop();
    QApplication::processEvents();

    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    std::vector<double> cpuFrames;
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = threadMilliseconds();
        for (int i = 0; i < sourceCount; ++i) {
            TestLUFSMeterable& m = *meters[i];
            m.momentary = float(-30 + 20 * std::sin(0.05 * n + i));
            m.shortTerm = float(-25 + 10 * std::sin(0.01 * n + i));
            m.maximumMomentary = std::max(m.maximumMomentary, m.momentary);
            m.maximumShortTerm = std::max(m.maximumShortTerm, m.shortTerm);
        }
        for (MeterRefresh* refresh : refreshes) refresh->tick();
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        window.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        frames.push_back(clock.nsecsElapsed() / 1e6);
        cpuFrames.push_back(threadMilliseconds() - cpuStart);
        benchmark::DoNotOptimize(frame.constBits());
        ++n;
    }
    state.counters["median_ms"] = percentile(frames, 50);
    state.counters["p99_ms"] = percentile(frames, 99);
    state.counters["cpu_median_ms"] = percentile(cpuFrames, 50);
    state.counters["cpu_p99_ms"] = percentile(cpuFrames, 99);
    state.counters["target_p99_ms"] = 2;
    state.counters["meters"] = double(refreshes.size());
}

void BM_SixteenSourcesCompactMeters(benchmark::State& state) { measure(state, false); }
void BM_SixteenSourcesFullPanels(benchmark::State& state) { measure(state, true); }

// Ten seconds of 60 Hz frames each.
BENCHMARK(BM_SixteenSourcesCompactMeters)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SixteenSourcesFullPanels)->Iterations(600)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vantle
