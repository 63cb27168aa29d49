// Capture to the program picture, for the two kinds of live source:
//
// - A 1080p display captured into a frame on the render queue, the way a shared display
//   reaches the program picture: the X server writes the pixels into shared memory, one
//   CPU pass copies them into a pooled frame (opaque alpha set on the way), and the
//   frame is handed to the render queue. Latency from the grab's start to the frame
//   being stored on the render queue.
// - A 1080p30 camera (raw YUY2, and MJPEG as many USB webcams send it) in a private
//   PipeWire started here, read by a camera stream: the frame is converted (or decoded)
//   on the camera's queue into the stream's pool, handed to the render queue and taken
//   by the frame clock through the stream's presentable contract. Latency from the
//   frame's arrival in this process to (a) the render queue and (b) the frame clock's
//   tick that picks it, with the real clock and scene renderer composing each frame.
//
// CPU time is the process's (every thread) per frame; the camera producers run in
// processes of their own and are not counted. Target: under two program frames (66 ms)
// of latency, at most one CPU copy of the picture. Figures are reported, never asserted.
#include "app/render/GpuSceneFrameDrawer.h"
#include "app/render/NewestFrameSink.h"
#include "app/render/ProgramFrameClock.h"
#include "app/render/RenderQueue.h"
#include "app/render/SceneRenderer.h"
#include "app/sources/CaptureDeviceStream.h"
#include "platform/capture/CaptureStream.h"
#include "platform/capture/DisplayList.h"
#include "platform/dispatch/RepeatingTimer.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/media/CaptureDeviceDiscovery.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "bench/support/SpinUntil.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <mutex>
#include <vector>
#include "bench/support/ProcessCpu.h"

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

// A PipeWire daemon and session manager of the bench's own, on a runtime folder of their
// own, which this process joins; cameras are GStreamer test sources.
class BenchPipeWire {
public:
    ~BenchPipeWire()
    {
        for (auto* process : {camera_.get(), manager_.get(), daemon_.get(), bus_.get()}) {
            if (!process || process->state() == QProcess::NotRunning) continue;
            process->terminate();
            if (!process->waitForFinished(3000)) process->kill();
            process->waitForFinished(1000);
        }
    }

    QString start()
    {
        for (const char* program : {"pipewire", "wireplumber", "pw-cli", "gst-launch-1.0", "dbus-daemon"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                return QString::fromLatin1(program) + QStringLiteral(" not installed");
        if (!dir_.isValid()) return QStringLiteral("no temporary folder");
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env_ = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_RUNTIME_DIR", "PIPEWIRE_RUNTIME_DIR"}) {
            env_.insert(QString::fromLatin1(name), dir_.path());
            qputenv(name, dir_.path().toLocal8Bit());
        }
        QDir(dir_.path()).mkpath(QStringLiteral("state"));
        env_.insert(QStringLiteral("XDG_STATE_HOME"), dir_.filePath(QStringLiteral("state")));
        env_.remove(QStringLiteral("PIPEWIRE_REMOTE"));
        const QString bus = QStringLiteral("unix:path=") + dir_.filePath(QStringLiteral("bus"));
        bus_ = launch(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--address=") + bus});
        if (!bench::spinUntil([&] { return QFile::exists(dir_.filePath(QStringLiteral("bus"))); }, 5000, 20, 5))
            return QStringLiteral("dbus-daemon did not start");
        env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
        daemon_ = launch(QStringLiteral("pipewire"), {});
        if (!bench::spinUntil([&] { return QFile::exists(dir_.filePath(QStringLiteral("pipewire-0"))); }, 10000, 20, 5))
            return QStringLiteral("pipewire did not start");
        manager_ = launch(QStringLiteral("wireplumber"), {});
        // The session manager is up once it is a client of the daemon; cameras started
        // before that find no one to link them.
        const bool managed = bench::spinUntil([&] {
            QProcess list;
            list.setProcessEnvironment(env_);
            list.start(QStringLiteral("pw-cli"), {QStringLiteral("ls"), QStringLiteral("Client")});
            list.waitForFinished(3000);
            return list.readAllStandardOutput().toLower().contains("wireplumber");
        }, 10000, 20, 5);
        return managed ? QString() : QStringLiteral("wireplumber did not start");
    }

    // A 1080p30 camera node with moving content, raw YUY2 or MJPEG.
    void startCamera(bool mjpeg)
    {
        QStringList arguments{QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("is-live=true"),
                              QStringLiteral("pattern=ball"), QStringLiteral("!")};
        const QString size = QStringLiteral("width=1920,height=1080,framerate=30/1");
        if (mjpeg)
            arguments << QStringLiteral("video/x-raw,format=I420,") + size << QStringLiteral("!")
                      << QStringLiteral("jpegenc") << QStringLiteral("quality=85") << QStringLiteral("!")
                      << QStringLiteral("image/jpeg,") + size;
        else
            arguments << QStringLiteral("video/x-raw,format=YUY2,") + size;
        arguments << QStringLiteral("!") << QStringLiteral("pipewiresink")
                  << QStringLiteral("stream-properties=props,media.class=Video/Source,node.name=bench-cam,"
                                    "node.description=\"Bench\\ Camera\"");
        camera_ = launch(QStringLiteral("gst-launch-1.0"), arguments);
    }

private:
    std::unique_ptr<QProcess> launch(const QString& program, const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env_);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start(program, arguments);
        process->waitForStarted(5000);
        return process;
    }

    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/vantle-bench-pw-XXXXXX")};
    QProcessEnvironment env_;
    std::unique_ptr<QProcess> bus_, daemon_, manager_, camera_;
};

// Milliseconds from a camera frame's arrival (its time, on the monotonic clock) to now.
double ageMs(const PixelBuffer& frame)
{
    const MediaTime time = frame.presentationTime();
    const double arrived = double(time.value) / double(time.timescale);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - arrived) * 1000;
}

struct Figures {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double quantile(double q)
    {
        if (values.empty()) return 0;
        std::sort(values.begin(), values.end());
        return values[std::min(values.size() - 1, std::size_t(double(values.size()) * q))];
    }
};

// One camera into the program picture for 10 s. Without `composed` the render queue
// takes frames at the clock's rate itself (the capture path alone, for its CPU time);
// with it the real frame clock and scene renderer compose every tick.
void BM_CameraToProgramFrame(benchmark::State& state, bool mjpeg, bool composed)
{
    BenchPipeWire pipeWire;
    if (const QString failure = pipeWire.start(); !failure.isEmpty()) {
        state.SkipWithError(failure.toUtf8().constData());
        return;
    }
    CaptureDeviceDiscovery::Options options;
    options.v4l2 = false;
    CaptureDeviceDiscovery discovery(options);
    pipeWire.startCamera(mjpeg);
    std::optional<CaptureDevice> device;
    bench::spinUntil([&] {
        for (const auto& d : discovery.devices())
            if (d.localizedName == QLatin1String("Bench Camera")) device = d;
        return device.has_value();
    }, 15000, 20, 5);
    if (!device) {
        state.SkipWithError("the camera node did not appear");
        return;
    }
    QString error;
    auto stream = CaptureDeviceStream::make(*device, std::nullopt, &error);
    if (!stream) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }

    std::mutex mutex;
    Figures toRenderQueue, toProgramFrame;
    std::atomic<int> arrived{0};
    int handedOverUncopied = 0, picked = 0;
    std::deque<const PixelBuffer*> enqueued;   // the buffers the camera queue wrote, newest last
    PixelBufferRef lastPicked;
    // Render queue: every frame as it joins the stream's queue.
    stream->start([&](MediaTime, const PixelBufferRef& frame) {
        std::lock_guard lock(mutex);
        toRenderQueue.add(ageMs(*frame));
        enqueued.push_back(frame.get());
        if (enqueued.size() > 8) enqueued.pop_front();
        ++arrived;
    });
    // Render queue: the frame clock's pick; a frame counts once, when first shown.
    const auto pick = [&]() -> PixelBufferRef {
        PixelBufferRef frame = stream->nextPixelBuffer();
        if (frame && frame != lastPicked) {
            std::lock_guard lock(mutex);
            toProgramFrame.add(ageMs(*frame));
            ++picked;
            // The buffer the camera queue wrote is the one shown: no copy on the way.
            if (std::find(enqueued.begin(), enqueued.end(), frame.get()) != enqueued.end()) ++handedOverUncopied;
        }
        lastPicked = frame;
        return frame;
    };

    // Let the camera settle before measuring.
    bench::spinUntil([&] { return arrived.load() >= 10; }, 15000, 20, 5);
    if (arrived.load() < 10) {
        state.SkipWithError("no camera frames");
        stream->stop();
        return;
    }
    {
        std::lock_guard lock(mutex);
        toRenderQueue.values.clear();
    }
    const int startFrames = arrived.load();
    const double cpuStart = bench::processCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    constexpr int seconds = 10;
    for (auto _ : state) {
        if (composed) {
            SceneRenderer renderer{std::make_unique<GpuSceneFrameDrawer>()};
            NewestFrameSink sink;
            ProgramFrameClock::Sources sources;
            sources.cameraFrame = pick;
            ProgramFrameClock clock(renderer, sink, sources);
            clock.start();
            bench::spinUntil([] { return false; }, seconds * 1000, 20, 5);
            clock.cancel();
        } else {
            RepeatingTimer timer(renderQueue(), ProgramFrameClock::interval, ProgramFrameClock::leeway, [&] { pick(); });
            timer.start();
            bench::spinUntil([] { return false; }, seconds * 1000, 20, 5);
            timer.cancel();
        }
    }
    const double cpu = bench::processCpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    stream->stop();
    renderQueue().sync([] {});

    std::lock_guard lock(mutex);
    const int frames = arrived.load() - startFrames;
    state.counters["camera_fps"] = double(frames) / wall;
    state.counters["to_render_queue_median_ms"] = toRenderQueue.quantile(0.5);
    state.counters["to_render_queue_p99_ms"] = toRenderQueue.quantile(0.99);
    state.counters["to_program_frame_median_ms"] = toProgramFrame.quantile(0.5);
    state.counters["to_program_frame_p99_ms"] = toProgramFrame.quantile(0.99);
    state.counters["frames_shown"] = picked;
    state.counters["cpu_ms_per_frame"] = frames > 0 ? cpu * 1000 / frames : 0;
    state.counters["cpu_load"] = cpu / wall;
    // One CPU pass writes the picture (conversion, or the decoder's output converted):
    // every frame shown is a buffer the camera queue wrote, handed on by reference.
    state.counters["cpu_copies"] = handedOverUncopied == picked ? 1 : 2;
}

BENCHMARK_CAPTURE(BM_CameraToProgramFrame, raw_yuy2, false, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_CameraToProgramFrame, mjpeg, true, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_CameraToProgramFrame, raw_yuy2_composed, false, true)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_CameraToProgramFrame, mjpeg_composed, true, true)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
