// Program frames from the application's sink to a PipeWire reader of the virtual camera
// at 1080p30: the cost of handing a frame over on the render side (it must stay far below
// a frame period and copy nothing but the one copy into shared memory) and the latency
// from the hand-over to the helper publishing the frame (target: under one frame).
// Runs in the PipeWire session of its environment; start one first (see scripts/test).
#include "app/output/CameraExtensionInstaller.h"
#include "app/output/VirtualCameraSink.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <ctime>

using namespace vantle;

namespace {

double cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

bool waitFor(const std::function<bool()>& done, int maxMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > maxMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

struct Rig {
    QTemporaryDir dir;
    QProcess helper;
    QProcess reader;
    std::unique_ptr<VirtualCameraSink> sink;
    QString error;

    Rig()
    {
        const QString socket = dir.filePath(QStringLiteral("camera.sock"));
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(CameraExtensionInstaller::shared().helperExecutable(), {QStringLiteral("--socket"), socket});
        if (!waitFor([&] { return QFile::exists(socket) || helper.state() == QProcess::NotRunning; }, 10000) ||
            helper.state() != QProcess::Running) {
            error = QStringLiteral("the camera helper did not start (is PipeWire running?)");
            return;
        }
        sink = std::make_unique<VirtualCameraSink>(socket);
        sink->start();
        if (!waitFor([&] { return sink->isConnected() && sink->isSinkRunning(); }, 10000)) {
            error = QStringLiteral("the sink did not connect");
            return;
        }
        reader.start(QStringLiteral("gst-launch-1.0"),
                     {QStringLiteral("-q"), QStringLiteral("pipewiresrc"), QStringLiteral("target-object=vantle-kestrune-stream"),
                      QStringLiteral("stream-properties=p,media.class=Stream/Input/Video,media.type=Video"),
                      QStringLiteral("!"), QStringLiteral("fakesink")});
        if (!waitFor([&] { return sink->activeStreamsCount() > 0; }, 10000)) error = QStringLiteral("no reader attached");
    }
    ~Rig()
    {
        sink.reset();
        for (QProcess* p : {&reader, &helper}) {
            p->terminate();
            if (!p->waitForFinished(3000)) p->kill();
        }
    }
};

// Per frame: render-side cost of taking a shared buffer, the one copy into it and the
// announcement; then the wait until the helper published it.
void BM_FrameToReader(benchmark::State& state)
{
    Rig rig;
    if (!rig.error.isEmpty()) {
        state.SkipWithError(rig.error.toStdString().c_str());
        return;
    }
    auto rendered = PixelBuffer::create({PixelFormat::BGRA, 1920, 1080});
    rendered->fill(0xFF204080);
    double handOverCpu = 0, latency = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const auto published = rig.sink->counters().published;
        QElapsedTimer wall;
        wall.start();
        const double cpu = cpuNow();
        PixelBufferRef frame = rig.sink->acquireBuffer();
        if (!frame) {
            state.SkipWithError("no free shared buffer");
            break;
        }
        frame->copyFrom(*rendered);   // the renderer's one copy into shared memory
        if (rig.sink->enqueue(frame) != VirtualCameraSink::EnqueueResult::Sent) {
            state.SkipWithError("the sink refused a frame");
            break;
        }
        handOverCpu += cpuNow() - cpu;
        frame.reset();
        if (!waitFor([&] { return rig.sink->counters().published > published; }, 2000)) {
            state.SkipWithError("the frame was not published");
            break;
        }
        latency += double(wall.nsecsElapsed()) * 1e-9;
        ++frames;
    }
    if (frames) {
        state.counters["handover_cpu_ms"] = handOverCpu / double(frames) * 1e3;
        state.counters["latency_ms"] = latency / double(frames) * 1e3;
        state.counters["frame_period_ms"] = 1000.0 / 30.0;
    }
}
BENCHMARK(BM_FrameToReader)->Iterations(90)->Unit(benchmark::kMillisecond)->UseRealTime();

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
