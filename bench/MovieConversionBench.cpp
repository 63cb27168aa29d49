// Converting a movie for embedding: a 60 s 4K (3840x2160, 30 fps) H.264 movie with AAC
// sound, generated here with ffmpeg, converted to 1080p HEVC with AAC in MPEG-4 the way
// an import converts it. Reported: the real-time factor (seconds of movie per second of
// conversion; above 1 is faster than playback) and the peak resident memory of the
// process during the conversion. Figures are reported, never asserted.
#include "platform/media/MovieTranscoder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <fstream>
#include <string>

using namespace vantle;

namespace {

constexpr int movieSeconds = 60;

// Peak resident set size in KiB since the last reset.
long peakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

void resetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

const QString& sourceMovie(QString* error)
{
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty()) return path;
    const QString file = dir.filePath(QStringLiteral("4k.mp4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-y", "-v", "error", "-nostdin", "-f", "lavfi", "-i",
                  QStringLiteral("testsrc2=s=3840x2160:r=30:d=%1").arg(movieSeconds), "-f", "lavfi", "-i",
                  QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(movieSeconds), "-c:v",
                  "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", file});
    if (!ffmpeg.waitForStarted(10000) || !ffmpeg.waitForFinished(30 * 60 * 1000) || ffmpeg.exitCode() != 0) {
        if (error) *error = QString::fromUtf8(ffmpeg.readAllStandardError());
        return path;
    }
    path = file;
    return path;
}

void BM_Convert4kMovieTo1080pHevc(benchmark::State& state)
{
    QString error;
    const QString& input = sourceMovie(&error);
    if (input.isEmpty()) {
        state.SkipWithError(("needs ffmpeg (Debian package ffmpeg): " + error.toStdString()).c_str());
        return;
    }
    QTemporaryDir out;
    const QString output = QDir(out.path()).filePath(QStringLiteral("out.mp4"));
    std::atomic<bool> cancelled{false};
    double seconds = 0;
    long peak = 0;
    long before = 0;
    for (auto _ : state) {
        QFile::remove(output);
        before = residentKiB();
        resetPeakResident();
        QElapsedTimer timer;
        timer.start();
        const auto result = MovieTranscoder::transcode(input, output, cancelled, {});
        seconds = timer.nsecsElapsed() / 1e9;
        peak = peakResidentKiB();
        if (result.status != MovieTranscoder::Status::converted) {
            state.SkipWithError(result.message.toStdString().c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["real_time_factor"] = movieSeconds / seconds;
    state.counters["peak_rss_MiB"] = peak / 1024.0;
    state.counters["peak_growth_MiB"] = (peak - before) / 1024.0;
}

} // namespace

BENCHMARK(BM_Convert4kMovieTo1080pHevc)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
