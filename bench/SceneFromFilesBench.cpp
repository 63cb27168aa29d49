// A user's scene from files, on the real frame clock at 30 frames a second for 20 s: a
// 1080p30 H.264 movie as the main camera, chroma keyed (green) and graded by a 17³ .cube
// lookup table, over a second 1080p H.264 movie shared as content, and a 1080p slide of
// translucent panels and text on top. The movies (a green backdrop with a moving test
// pattern and noise, about 8 Mb/s) and the table are made with FFmpeg and written by the
// benchmark. Reported:
// - frame_median_ms / frame_p99_ms: a tick's composition, from taking the camera frame
//   to the frame handed to the output;
// - late_ticks / missed_ticks / worst_late_ms: the clock's ticks against their slots over
//   the measured run; missed_ticks_settling: those missed before it, while the first
//   frames set the GPU up and the layout's fades ran;
// - cpu_ms_per_frame: the whole process's CPU time (every thread, decoding included)
//   over the run, per composed frame;
// - decode_floor_cpu_ms_per_frame: what decoding a picture of each movie alone costs,
//   after the run in the same process (libavcodec on one thread, no conversion, as a
//   command-line decoder on one thread), and cpu_over_decode_floor: cpu_ms_per_frame over
//   it (BM_SceneFromFiles).
// BM_SceneFromFilesToCamera composes the same scene into the virtual camera, as the
// program does: the clock's 1080p frames go to the camera helper process (in a PipeWire
// session of the bench's own) and a PipeWire client reads them. It adds:
// - latency_*_ms: from the composed frame handed to the output to the reader receiving
//   it; composed_to_reader_*_ms: from the tick taking the camera frame to the reader;
// - frames_lost: frames handed to the camera that the reader never received, and
//   frames_refused: composed frames the camera's sink did not take (its queue full).
// Figures are reported, never asserted.
#include "app/model/MediaItem.h"
#include "app/output/VirtualCameraSink.h"
#include "app/render/GpuSceneFrameDrawer.h"
#include "app/render/LookupTable.h"
#include "app/render/NewestFrameSink.h"
#include "app/render/ProgramFrameClock.h"
#include "app/render/SceneRenderer.h"
#include "app/shell/SourceConfiguration.h"
#include "app/sources/MovieFramePublisher.h"
#include "platform/media/PipeWireConnection.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QDir>
#include <QTemporaryDir>

#include "bench/support/CameraSession.h"
#include "bench/support/DecodeFloor.h"
#include "bench/support/ProcessCpu.h"
#include "bench/support/FrameNumberStamp.h"
#include "bench/support/ReaderLatency.h"
#include "bench/support/SpinUntil.h"
#include "bench/support/TickLateness.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

using namespace vantle;

namespace {

constexpr int kSeconds = 20;

// The files of the scene, made once per run, or once into the folder that
// VANTLE_BENCH_SCENE_FILES names and taken from there by later runs (so that runs compared
// side by side compose the same movies, and a run does not spend minutes making them).
struct SceneFiles {
    QTemporaryDir made;
    QString folder;
    QString error;

    QString path(const QString& name) const { return QDir(folder).filePath(name); }

    SceneFiles()
    {
        folder = qEnvironmentVariable("VANTLE_BENCH_SCENE_FILES");
        if (folder.isEmpty()) folder = made.path();
        else QDir().mkpath(folder);
        if (QFile::exists(path(QStringLiteral("done")))) return;
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
            error = QStringLiteral("ffmpeg is not installed (apt install ffmpeg)");
            return;
        }
        // Both movies last longer than the run, so neither loops while it is measured.
        const QString duration = QString::number(kSeconds + 4);
        const QString camera = QStringLiteral(
            "[1]scale=640:480,noise=alls=24:allf=t[p];[0][p]overlay=x='mod(t*240,1280)':y='300+100*sin(t)',"
            "noise=alls=6:allf=t,format=yuv420p[v]");
        if (!ffmpeg({"-f", "lavfi", "-i", "color=c=0x00FF00:s=1920x1080:r=30:d=" + duration, "-f", "lavfi", "-i",
                     "testsrc2=s=640x480:r=30:d=" + duration, "-filter_complex", camera, "-map", "[v]", "-c:v",
                     "libx264", "-preset", "veryfast", "-b:v", "8M", "-maxrate", "8M", "-bufsize", "16M",
                     path(QStringLiteral("camera.mp4"))}) ||
            !ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=30:d=" + duration, "-vf",
                     "noise=alls=12:allf=t,format=yuv420p", "-c:v", "libx264", "-preset", "veryfast", "-b:v", "8M",
                     "-maxrate", "8M", "-bufsize", "16M", path(QStringLiteral("content.mp4"))})) {
            error = QStringLiteral("ffmpeg could not make the movies");
            return;
        }
        QFile cube(path(QStringLiteral("grade.cube")));
        if (!cube.open(QIODevice::WriteOnly)) {
            error = QStringLiteral("could not write the lookup table");
            return;
        }
        cube.write(cubeText().toUtf8());
        cube.close();
        QFile done(path(QStringLiteral("done")));
        if (!done.open(QIODevice::WriteOnly)) error = QStringLiteral("could not write in ") + folder;
    }

    bool ffmpeg(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral("ffmpeg"), QStringList{"-loglevel", "error", "-y"} + arguments);
        return process.waitForStarted(10000) && process.waitForFinished(10 * 60 * 1000) && process.exitCode() == 0;
    }

    // A warm grade: red lifted, blue lowered, red fastest as the format has it.
    static QString cubeText()
    {
        const int n = 17;
        QString text = QStringLiteral("TITLE \"bench warm\"\nLUT_3D_SIZE 17\n");
        for (int b = 0; b < n; ++b)
            for (int g = 0; g < n; ++g)
                for (int r = 0; r < n; ++r) {
                    const double x = double(r) / (n - 1), y = double(g) / (n - 1), z = double(b) / (n - 1);
                    text += QStringLiteral("%1 %2 %3\n")
                                .arg(std::min(1.0, x * 0.95 + 0.05), 0, 'f', 6)
                                .arg(y, 0, 'f', 6)
                                .arg(std::max(0.0, z * 0.95 - 0.03), 0, 'f', 6);
                }
        return text;
    }
};

PixelBufferRef slidePicture()
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(10, 20, 40, 170));
    painter.drawRoundedRect(QRectF(80, 760, 1760, 240), 24, 24);
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.drawRoundedRect(QRectF(80, 80, 720, 140), 18, 18);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 54, QFont::Bold));
    painter.drawText(QRectF(120, 780, 1680, 100), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quarterly review"));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 32));
    painter.drawText(QRectF(120, 880, 1680, 90), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Growth in every region, and what comes next"));
    painter.drawText(QRectF(110, 80, 660, 140), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Live from the studio"));
    painter.end();
    return PixelBuffer::fromImage(image);
}

std::shared_ptr<MovieFramePublisher> playing(const QString& file, QString* error)
{
    auto item = std::make_shared<MediaItem>(QFileInfo(file).fileName(), QStringLiteral("public.mpeg-4"), std::nullopt,
                                            nullptr, false, QUrl::fromLocalFile(file), true, MediaTime::zero(),
                                            MediaItemFollowAction::loop, 0.0f, 1.0f, 1.0f);
    auto publisher = MovieFramePublisher::make(item);
    bool done = false;
    publisher->load(std::nullopt, [&](const std::optional<QString>& why) {
        done = true;
        if (why) *error = *why;
    });
    if (!bench::spinUntil([&] { return done; }, 30000)) *error = QStringLiteral("the movie did not open");
    // Until the player shows its first picture, the clock would compose an empty layer.
    if (error->isEmpty() && !bench::spinUntil([&] { return publisher->currentTime.get().has_value(); }, 10000))
        *error = QStringLiteral("the movie did not start");
    return publisher;
}

// The scene of the files, composed by a renderer of its own, both movies playing.
struct Scene {
    SceneRenderer renderer{std::make_unique<GpuSceneFrameDrawer>()};
    std::shared_ptr<MovieFramePublisher> camera;
    std::shared_ptr<MovieFramePublisher> content;
    QString error;

    explicit Scene(const SceneFiles& files)
    {
        QFile cube(files.path(QStringLiteral("grade.cube")));
        cube.open(QIODevice::ReadOnly);
        SceneFilter grade;
        grade.kind = SceneFilter::Kind::LookupTable;
        grade.tag = QStringLiteral("bench-grade");
        grade.lookupTable = std::make_shared<const LookupTable>(LookupTable::fromCube(QString::fromUtf8(cube.readAll())));

        auto keyed = std::make_shared<SourceConfiguration>();
        keyed->chromaKeyEnabled = true;
        keyed->chromaKey.wrappedValue = QColor(0, 255, 0);
        renderer.updateCameraShaderModifiers(keyed);
        renderer.setCameraLUT(grade);
        renderer.updateMainCameraLayer(SceneLayout::contentWithPictureInPicture, PictureInPictureType::chromaKeyOverlay);
        const PixelBufferRef slide = slidePicture();
        renderQueue().sync([&] { renderer.setSlideFrame(slide, true); });

        camera = playing(files.path(QStringLiteral("camera.mp4")), &error);
        if (error.isEmpty()) content = playing(files.path(QStringLiteral("content.mp4")), &error);
    }
    ~Scene()
    {
        if (camera) camera->stop();
        if (content) content->stop();
    }
};

// What a run tells its caller, each optional.
struct ClockHooks {
    std::function<void()> measuring;   // the measured time starts (after the layout's fades)
    std::function<void(std::chrono::steady_clock::time_point)> tickStarted;   // render queue
};

// The composition's figures of one clock run into `sink`. False, with the state's error
// set, when no frame was composed.
bool runClock(benchmark::State& state, Scene& scene, ProgramFrameSink& sink, const ClockHooks& hooks = {})
{
    std::mutex mutex;
    std::vector<std::chrono::steady_clock::time_point> ticks;
    std::vector<double> frameMs;
    ProgramFrameClock::Sources sources;
    // Both run on the render queue, one tick after the other.
    sources.cameraFrame = [&]() -> PixelBufferRef {
        const auto now = std::chrono::steady_clock::now();
        if (hooks.tickStarted) hooks.tickStarted(now);
        std::lock_guard lock(mutex);
        ticks.push_back(now);
        return scene.camera->nextPixelBuffer();
    };
    sources.presentedItem = [&] { return std::static_pointer_cast<Presentable>(scene.content); };
    sources.frameRendered = [&] {
        std::lock_guard lock(mutex);
        if (!ticks.empty())
            frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - ticks.back()).count());
    };
    ProgramFrameClock clock(scene.renderer, sink, sources);
    // The layout's fades settle before the measured run. The main thread rests between
    // rounds of its events, as an application's event loop waits for them: a loop that
    // only polls would spend a core of its own in the process's CPU time.
    clock.start();
    bench::spinUntil([] { return false; }, int(SceneRenderer::cameraFadeDuration * 2000) + 200, 5, 5);
    std::uint64_t missedBefore = 0;
    {
        std::lock_guard lock(mutex);
        ticks.clear();
        frameMs.clear();
        missedBefore = clock.missedTicks();
        if (hooks.measuring) hooks.measuring();
    }
    const double cpuBefore = bench::processCpuSeconds();
    bench::spinUntil([] { return false; }, kSeconds * 1000, 5, 5);
    clock.cancel();
    const double cpu = bench::processCpuSeconds() - cpuBefore;
    const std::uint64_t missed = clock.missedTicks();

    std::lock_guard lock(mutex);
    const double interval = std::chrono::duration<double, std::milli>(ProgramFrameClock::interval).count();
    const auto lateness = bench::TickLateness::of(ticks, interval);
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.empty()) {
        state.SkipWithError("the clock composed no frame");
        return false;
    }
    state.counters["frames"] = double(sorted.size());
    state.counters["frame_median_ms"] = sorted[sorted.size() / 2];
    state.counters["frame_p99_ms"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    state.counters["ticks_per_s"] = lateness.ticksPerSecond;
    state.counters["late_ticks"] = lateness.late;
    state.counters["worst_late_ms"] = lateness.worstMs;
    state.counters["missed_ticks"] = double(missed - missedBefore);
    state.counters["missed_ticks_settling"] = double(missedBefore);
    state.counters["cpu_ms_per_frame"] = cpu * 1000.0 / double(sorted.size());
    return true;
}

const SceneFiles* sceneFiles(benchmark::State& state)
{
    static SceneFiles files;
    if (!files.error.isEmpty()) {
        state.SkipWithError(files.error.toStdString().c_str());
        return nullptr;
    }
    return &files;
}

// The decoding floor of the frames the run composed, beside the run's CPU per frame.
void reportDecodeFloor(benchmark::State& state, const SceneFiles& files)
{
    const int frames = int(state.counters["frames"]);
    double msPerFrame = 0;
    for (const char* movie : {"camera.mp4", "content.mp4"}) {
        const bench::DecodeCost cost = bench::decodeAlone(files.path(QString::fromLatin1(movie)), frames);
        if (cost.frames == 0) {
            state.SkipWithError("the movies could not be decoded alone");
            return;
        }
        msPerFrame += cost.cpuSeconds * 1000.0 / cost.frames;
    }
    state.counters["decode_floor_cpu_ms_per_frame"] = msPerFrame;
    state.counters["cpu_over_decode_floor"] = state.counters["cpu_ms_per_frame"] / msPerFrame;
}

void BM_SceneFromFiles(benchmark::State& state)
{
    const SceneFiles* files = sceneFiles(state);
    if (!files) return;
    {
        Scene scene(*files);
        if (!scene.error.isEmpty()) {
            state.SkipWithError(scene.error.toStdString().c_str());
            return;
        }
        NewestFrameSink sink;
        for (auto _ : state)
            if (!runClock(state, scene, sink)) return;
    }
    // With the scene's players stopped.
    reportDecodeFloor(state, *files);
}
BENCHMARK(BM_SceneFromFiles)->Iterations(1)->Unit(benchmark::kSecond);

// The clock's sink in the program feeds the virtual camera; this one also numbers each
// frame in its first pixels and notes when it was handed over, and when its tick began.
class NumberingCameraSink final : public ProgramFrameSink {
public:
    using Times = bench::ReaderLatency::Times;

    explicit NumberingCameraSink(VirtualCameraSink& sink) : sink_(sink) {}

    int activeStreamsCount() const override { return sink_.activeStreamsCount(); }
    PixelBuffer::Storage frameStorage() const override { return PixelBuffer::Storage::SharedMemory; }
    void enqueue(PixelBufferRef frame) override
    {
        const std::uint32_t number = ++number_;
        bench::FrameNumberStamp::write(*frame, number);
        const std::int64_t at = PipeWireConnection::monotonicNs();
        const auto result = sink_.enqueue(frame);
        std::lock_guard lock(mutex_);
        if (result != VirtualCameraSink::EnqueueResult::Sent) {
            ++refused_;
            return;
        }
        handedOver_[number] = at;
        if (tickStart_) composedFrom_[number] = tickStart_;
    }

    // Each tick's start, on the render queue before the tick's frame is enqueued
    // (steady_clock is CLOCK_MONOTONIC, the reader's time base).
    void tickStarted(std::chrono::steady_clock::time_point at)
    {
        std::lock_guard lock(mutex_);
        tickStart_ = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
    }
    // Forgets the frames so far: the measurement starts.
    void restart()
    {
        std::lock_guard lock(mutex_);
        handedOver_.clear();
        composedFrom_.clear();
        refused_ = 0;
    }
    std::uint32_t lastNumber() const { return number_.load(); }
    Times handedOver() const
    {
        std::lock_guard lock(mutex_);
        return handedOver_;
    }
    Times composedFrom() const
    {
        std::lock_guard lock(mutex_);
        return composedFrom_;
    }
    int refused() const
    {
        std::lock_guard lock(mutex_);
        return refused_;
    }

private:
    VirtualCameraSink& sink_;
    std::atomic<std::uint32_t> number_{0};
    mutable std::mutex mutex_;
    std::int64_t tickStart_ = 0;
    Times handedOver_;
    Times composedFrom_;
    int refused_ = 0;
};

void BM_SceneFromFilesToCamera(benchmark::State& state)
{
    const SceneFiles* files = sceneFiles(state);
    if (!files) return;
    bench::CameraSession session;
    if (!session.error().isEmpty() || !session.warmUp()) {
        state.SkipWithError(session.error().toStdString().c_str());
        return;
    }
    Scene scene(*files);
    if (!scene.error.isEmpty()) {
        state.SkipWithError(scene.error.toStdString().c_str());
        return;
    }
    NumberingCameraSink sink(session.sink());
    for (auto _ : state) {
        if (!runClock(state, scene, sink, {[&] { sink.restart(); }, [&](auto at) { sink.tickStarted(at); }})) return;
    }
    session.waitForFrame(sink.lastNumber(), 1000);
    session.stopReader();
    const auto arrivals = session.arrivals();
    if (!bench::ReaderLatency::of(sink.handedOver(), arrivals).report(state, "latency")) {
        state.SkipWithError("the reader received none of the frames");
        return;
    }
    bench::ReaderLatency::of(sink.composedFrom(), arrivals).report(state, "composed_to_reader", false);
    state.counters["frames_refused"] = sink.refused();
    const auto counters = session.sink().counters();
    state.counters["helper_published"] = double(counters.published);
    state.counters["helper_not_consumed"] = double(counters.notConsumed);
    state.counters["reader_frames"] = double(session.readerFrames());
}
BENCHMARK(BM_SceneFromFilesToCamera)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
