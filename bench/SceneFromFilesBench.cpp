// A user's scene from files, on the real frame clock at 30 frames a second for 20 s: a
// 1080p30 H.264 movie as the main camera, chroma keyed (green) and graded by a 17³ .cube
// lookup table, over a second 1080p H.264 movie shared as content, and a 1080p slide of
// translucent panels and text on top. The movies (a green backdrop with a moving test
// pattern and noise, about 8 Mb/s) and the table are made with FFmpeg and written by the
// benchmark. Reported:
// - frame_median_ms / frame_p99_ms: a tick's composition, from taking the camera frame
//   to the frame handed to the output;
// - late_ticks / missed_ticks / worst_late_ms: the clock's ticks against their slots;
// - cpu_ms_per_frame: the whole process's CPU time (every thread, decoding included)
//   over the run, per composed frame.
// Figures are reported, never asserted.
#include "app/model/MediaItem.h"
#include "app/render/GpuSceneFrameDrawer.h"
#include "app/render/LookupTable.h"
#include "app/render/NewestFrameSink.h"
#include "app/render/ProgramFrameClock.h"
#include "app/render/SceneRenderer.h"
#include "app/shell/SourceConfiguration.h"
#include "app/sources/MovieFramePublisher.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "bench/support/SpinUntil.h"
#include "bench/support/TickLateness.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

using namespace vantle;

namespace {

constexpr int kSeconds = 20;

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The files of the scene, made once per run.
struct SceneFiles {
    QTemporaryDir dir;
    QString error;

    QString path(const QString& name) const { return dir.filePath(name); }

    SceneFiles()
    {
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

void BM_SceneFromFiles(benchmark::State& state)
{
    static SceneFiles files;
    if (!files.error.isEmpty()) {
        state.SkipWithError(files.error.toStdString().c_str());
        return;
    }
    QFile cube(files.path(QStringLiteral("grade.cube")));
    cube.open(QIODevice::ReadOnly);
    SceneFilter grade;
    grade.kind = SceneFilter::Kind::LookupTable;
    grade.tag = QStringLiteral("bench-grade");
    grade.lookupTable = std::make_shared<const LookupTable>(LookupTable::fromCube(QString::fromUtf8(cube.readAll())));

    SceneRenderer renderer{std::make_unique<GpuSceneFrameDrawer>()};
    auto keyed = std::make_shared<SourceConfiguration>();
    keyed->chromaKeyEnabled = true;
    keyed->chromaKey.wrappedValue = QColor(0, 255, 0);
    renderer.updateCameraShaderModifiers(keyed);
    renderer.setCameraLUT(grade);
    renderer.updateMainCameraLayer(SceneLayout::contentWithPictureInPicture, PictureInPictureType::chromaKeyOverlay);
    const PixelBufferRef slide = slidePicture();
    renderQueue().sync([&] { renderer.setSlideFrame(slide, true); });

    QString error;
    const auto camera = playing(files.path(QStringLiteral("camera.mp4")), &error);
    const auto content = error.isEmpty() ? playing(files.path(QStringLiteral("content.mp4")), &error) : nullptr;
    if (!error.isEmpty()) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }

    NewestFrameSink sink;
    std::mutex mutex;
    std::vector<std::chrono::steady_clock::time_point> ticks;
    std::vector<double> frameMs;
    ProgramFrameClock::Sources sources;
    // Both run on the render queue, one tick after the other.
    sources.cameraFrame = [&]() -> PixelBufferRef {
        std::lock_guard lock(mutex);
        ticks.push_back(std::chrono::steady_clock::now());
        return camera->nextPixelBuffer();
    };
    sources.presentedItem = [&] { return std::static_pointer_cast<Presentable>(content); };
    sources.frameRendered = [&] {
        std::lock_guard lock(mutex);
        if (!ticks.empty())
            frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - ticks.back()).count());
    };
    for (auto _ : state) {
        ProgramFrameClock clock(renderer, sink, sources);
        // The layout's fades settle before the measured run.
        clock.start();
        bench::spinUntil([] { return false; }, int(SceneRenderer::cameraFadeDuration * 2000) + 200, 5);
        {
            std::lock_guard lock(mutex);
            ticks.clear();
            frameMs.clear();
        }
        const double cpuBefore = processCpuSeconds();
        bench::spinUntil([] { return false; }, kSeconds * 1000, 5);
        clock.cancel();
        const double cpu = processCpuSeconds() - cpuBefore;

        std::lock_guard lock(mutex);
        const double interval = std::chrono::duration<double, std::milli>(ProgramFrameClock::interval).count();
        const auto lateness = bench::TickLateness::of(ticks, interval);
        std::vector<double> sorted = frameMs;
        std::sort(sorted.begin(), sorted.end());
        if (sorted.empty()) {
            state.SkipWithError("the clock composed no frame");
            return;
        }
        state.counters["frames"] = double(sorted.size());
        state.counters["frame_median_ms"] = sorted[sorted.size() / 2];
        state.counters["frame_p99_ms"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
        state.counters["ticks_per_s"] = lateness.ticksPerSecond;
        state.counters["late_ticks"] = lateness.late;
        state.counters["worst_late_ms"] = lateness.worstMs;
        state.counters["missed_ticks"] = double(clock.missedTicks());
        state.counters["cpu_ms_per_frame"] = cpu * 1000.0 / double(sorted.size());
    }
    camera->stop();
    content->stop();
}
BENCHMARK(BM_SceneFromFiles)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
