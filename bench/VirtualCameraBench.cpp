// Program frames from the application's sink to a PipeWire reader of the virtual camera
// at 1080p30, in a PipeWire session of the bench's own (daemon, session manager and the
// camera helper, on a runtime folder of their own). Reported per frame:
// - latency_*_ms: from the application handing the frame over to the reader receiving it
//   (each frame carries its number in its first pixels; both ends read CLOCK_MONOTONIC);
//   target: under 5 ms at the median and 10 ms at the 99th percentile, none lost;
// - copy_cpu_ms / enqueue_cpu_ms: the application side's thread CPU time for its one copy
//   into shared memory and for the announcement (which must copy nothing: it costs
//   microseconds, against the copy's milliseconds);
// - frames_lost: frames handed over that no reader received.
#include "app/output/CameraExtensionInstaller.h"
#include "app/output/VirtualCameraSink.h"
#include "platform/media/PipeWireConnection.h"
#include "platform/media/PipeWireVideoInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "bench/support/SpinUntil.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <mutex>
#include <vector>

using namespace vantle;

namespace {

constexpr int kFrames = 300;                    // 10 s at 30 frames per second
constexpr std::int64_t kPeriodNs = 1000000000 / 30;
constexpr std::uint8_t kMarker = 0xA5;

double threadCpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The frame number in the blue and green bytes of the first four pixels, with a marker in
// red: survives any of the BGRA/BGRx/RGBA/RGBx layouts the reader may agree on, since the
// helper copies the bytes as they are.
void stampNumber(PixelBuffer& frame, std::uint32_t number)
{
    std::uint8_t* p = frame.planeData(0);
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t byte = std::uint8_t(number >> (8 * i));
        p[i * 4 + 0] = byte;
        p[i * 4 + 1] = std::uint8_t(~byte);
        p[i * 4 + 2] = kMarker;
    }
}

std::optional<std::uint32_t> readNumber(const PipeWireVideoInput::Frame& frame)
{
    if (!frame.data || frame.width < 4) return std::nullopt;
    const bool swapped = frame.layout == PipeWireVideoInput::Layout::RGBA || frame.layout == PipeWireVideoInput::Layout::RGBx;
    const int blue = swapped ? 2 : 0, red = swapped ? 0 : 2;
    std::uint32_t number = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t* p = frame.data + i * 4;
        if (p[red] != kMarker || std::uint8_t(~p[blue]) != p[1]) return std::nullopt;
        number |= std::uint32_t(p[blue]) << (8 * i);
    }
    return number;
}

// A PipeWire daemon, its session manager and the camera helper, all private to the bench.
struct Session {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/vantle-bench-XXXXXX")};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    std::vector<std::unique_ptr<QProcess>> processes;
    QString error;

    QString path(const QString& name) const { return dir.filePath(name); }

    QProcess* launch(const QString& program, const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        // VANTLE_BENCH_VERBOSE set: the session's own lines too.
        if (qEnvironmentVariableIsEmpty("VANTLE_BENCH_VERBOSE")) {
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->setStandardOutputFile(QProcess::nullDevice());
        } else {
            process->setProcessChannelMode(QProcess::ForwardedChannels);
        }
        process->start(program, arguments);
        process->waitForStarted(5000);
        processes.push_back(std::move(process));
        return processes.back().get();
    }

    Session()
    {
        for (const char* program : {"pipewire", "wireplumber", "dbus-daemon"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
                error = QString::fromLatin1(program) + QStringLiteral(" is not installed");
                return;
            }
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(dir.path()).mkpath(QStringLiteral("state"));
        QDir(dir.path()).mkpath(QStringLiteral("config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        env.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"), dir.path());
        env.insert(QStringLiteral("XDG_STATE_HOME"), path(QStringLiteral("state")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.remove(QStringLiteral("PIPEWIRE_REMOTE"));
        // The bench's own reader talks to this daemon too.
        qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
        qputenv("PIPEWIRE_RUNTIME_DIR", dir.path().toLocal8Bit());
        qunsetenv("PIPEWIRE_REMOTE");
        const QString bus = QStringLiteral("unix:path=") + path(QStringLiteral("bus"));
        launch(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--address=") + bus});
        if (!bench::spinUntil([&] { return QFile::exists(path(QStringLiteral("bus"))); }, 5000)) {
            error = QStringLiteral("dbus-daemon did not start");
            return;
        }
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
        launch(QStringLiteral("pipewire"), {});
        if (!bench::spinUntil([&] { return QFile::exists(path(QStringLiteral("pipewire-0"))); }, 10000)) {
            error = QStringLiteral("pipewire did not start");
            return;
        }
        launch(QStringLiteral("wireplumber"), {});
        const QString socket = path(QStringLiteral("camera.sock"));
        QProcess* helper = launch(CameraExtensionInstaller::shared().helperExecutable(), {QStringLiteral("--socket"), socket});
        if (!bench::spinUntil([&] { return QFile::exists(socket) || helper->state() == QProcess::NotRunning; }, 10000) ||
            helper->state() != QProcess::Running)
            error = QStringLiteral("the camera helper did not start (set VANTLE_CAMERA_HELPER)");
    }
    ~Session()
    {
        // The helper first, the daemon's clients before the daemon, the bus last.
        std::reverse(processes.begin(), processes.end());
        for (auto& process : processes) {
            process->terminate();
            if (!process->waitForFinished(3000)) process->kill();
            process->waitForFinished(1000);
        }
    }
};

struct Receipts {
    std::mutex mutex;
    std::map<std::uint32_t, std::int64_t> arrival;   // first arrival of each frame number
    std::uint64_t frames = 0;
};

void BM_FrameToReader(benchmark::State& state)
{
    Session session;
    if (!session.error.isEmpty()) {
        state.SkipWithError(session.error.toStdString().c_str());
        return;
    }
    VirtualCameraSink sink(session.path(QStringLiteral("camera.sock")));
    sink.start();
    if (!bench::spinUntil([&] { return sink.isConnected() && sink.isSinkRunning() && sink.device() && sink.device()->nodeSerial; }, 10000)) {
        state.SkipWithError("the sink did not connect to the helper");
        return;
    }
    Receipts receipts;
    PipeWireVideoInput reader;
    QString why;
    if (!reader.start(sink.device()->nodeSerial,
                      [&receipts](const PipeWireVideoInput::Frame& frame) {
                          const std::int64_t now = PipeWireConnection::monotonicNs();
                          const auto number = readNumber(frame);
                          std::lock_guard lock(receipts.mutex);
                          ++receipts.frames;
                          if (number) receipts.arrival.emplace(*number, now);
                      },
                      &why)) {
        state.SkipWithError(why.toStdString().c_str());
        return;
    }
    if (!bench::spinUntil([&] { return sink.activeStreamsCount() > 0; }, 10000)) {
        state.SkipWithError("the reader did not link to the camera");
        return;
    }

    auto rendered = PixelBuffer::create({PixelFormat::BGRA, 1920, 1080});
    rendered->fill(0xFF204080);
    // Until the reader's stream runs, the helper's queue fills and stays full (it takes
    // one frame per tick, so a backlog never drains): warm up with single frames, each
    // waited for, so that the measurement starts with an empty queue.
    auto idle = [&] {
        const auto c = sink.counters();
        return c.sent == c.published + c.notConsumed + c.rejected;
    };
    for (int i = 0; i < 30; ++i) {
        if (PixelBufferRef frame = sink.acquireBuffer()) {
            frame->copyFrom(*rendered);
            stampNumber(*frame, 0);
            sink.enqueue(frame);
        }
        if (!bench::spinUntil(idle, 2000)) break;
        std::lock_guard lock(receipts.mutex);
        if (receipts.frames > 0) break;
    }
    if (!bench::spinUntil(idle, 2000)) {
        state.SkipWithError("the helper did not drain its queue");
        return;
    }
    std::map<std::uint32_t, std::int64_t> handedOver;
    double copyCpu = 0, enqueueCpu = 0;
    std::uint32_t number = 0, notShared = 0, refused = 0;
    std::int64_t next = PipeWireConnection::monotonicNs();
    for (auto _ : state) {
        // Paced like the program frame clock: one frame per period.
        while (PipeWireConnection::monotonicNs() < next) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        next += kPeriodNs;
        ++number;
        double cpu = threadCpuNow();
        PixelBufferRef frame = sink.acquireBuffer();
        if (!frame) {
            ++refused;
            continue;
        }
        if (frame->storage() != PixelBuffer::Storage::SharedMemory) ++notShared;
        frame->copyFrom(*rendered);   // the renderer's one copy, straight into shared memory
        stampNumber(*frame, number);
        copyCpu += threadCpuNow() - cpu;
        cpu = threadCpuNow();
        const std::int64_t at = PipeWireConnection::monotonicNs();
        const auto result = sink.enqueue(frame);
        enqueueCpu += threadCpuNow() - cpu;
        if (result != VirtualCameraSink::EnqueueResult::Sent) {
            ++refused;
            continue;
        }
        handedOver[number] = at;
    }
    bench::spinUntil([&] {
        std::lock_guard lock(receipts.mutex);
        return !receipts.arrival.empty() && receipts.arrival.rbegin()->first >= number;
    }, 1000);
    reader.stop();

    std::vector<double> latencies;
    {
        std::lock_guard lock(receipts.mutex);
        for (const auto& [n, at] : handedOver)
            if (auto it = receipts.arrival.find(n); it != receipts.arrival.end()) latencies.push_back(double(it->second - at) * 1e-6);
    }
    if (latencies.empty()) {
        state.SkipWithError("the reader received none of the frames");
        return;
    }
    std::sort(latencies.begin(), latencies.end());
    auto percentile = [&](double p) { return latencies[std::min(latencies.size() - 1, std::size_t(p * double(latencies.size())))]; };
    double sum = 0;
    for (double l : latencies) sum += l;
    const double sent = double(handedOver.size());
    state.counters["latency_mean_ms"] = sum / double(latencies.size());
    state.counters["latency_p50_ms"] = percentile(0.5);
    state.counters["latency_p95_ms"] = percentile(0.95);
    state.counters["latency_p99_ms"] = percentile(0.99);
    state.counters["latency_max_ms"] = latencies.back();
    state.counters["frame_period_ms"] = 1000.0 / 30.0;
    state.counters["copy_cpu_ms"] = sent ? copyCpu / sent * 1e3 : 0;
    state.counters["enqueue_cpu_us"] = sent ? enqueueCpu / sent * 1e6 : 0;
    state.counters["frames_sent"] = sent;
    state.counters["frames_received"] = double(latencies.size());
    state.counters["frames_lost"] = sent - double(latencies.size());
    state.counters["frames_refused"] = refused;
    state.counters["frames_not_in_shared_memory"] = notShared;
    const auto counters = sink.counters();
    state.counters["helper_published"] = double(counters.published);
    state.counters["helper_not_consumed"] = double(counters.notConsumed);
    state.counters["helper_rejected"] = double(counters.rejected);
    {
        std::lock_guard lock(receipts.mutex);
        state.counters["reader_frames"] = double(receipts.frames);
    }
}
BENCHMARK(BM_FrameToReader)->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
