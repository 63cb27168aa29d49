// A script package holding 2 GB of movies (four sparse 512 MB members, which read like
// any other file): how much memory opening it takes, in a process that opens it as the
// application does and in the desktop's thumbnailer, and how long opening it and saving
// it after a text edit take. Targets: under 300 MB and 100 MB resident at the peak, and
// under 200 ms each. The save must write no movie bytes: the movies keep their inodes,
// and the bytes the process wrote are counted.
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vantle;

namespace {

constexpr int movieCount = 4;
constexpr qint64 movieSize = qint64(512) << 20;
constexpr double applicationTargetMegabytes = 300;
constexpr double thumbnailerTargetMegabytes = 100;
constexpr double targetMilliseconds = 200;
const char* const openArgument = "--open-and-exit";

struct MoviePackage {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Movies.vantle"));

    MoviePackage()
    {
        QString text;
        for (int i = 0; i < movieCount; ++i) text += QStringLiteral("# Movie %1\nIt plays now.\n\n").arg(i);
        TarquelleDoc::fromText(text)->write(path);
        QDir(path).mkpath(QStringLiteral("Media"));
        for (int i = 0; i < movieCount; ++i) {
            QFile movie(path + QStringLiteral("/Media/") + movieName(i));
            if (!movie.open(QIODevice::WriteOnly) || !movie.resize(movieSize)) std::abort();
        }
        // Each card shows its movie, so that a save keeps them.
        const auto doc = TarquelleDoc::read(path);
        for (int i = 0; i < movieCount; ++i)
            doc->script()->cards()[size_t(i)]->setText(QStringLiteral("! %1\n# Movie %2\nIt plays now.").arg(movieName(i)).arg(i));
        doc->write(path);
        if (TarquelleDoc::read(path)->container()->children().size() != movieCount) std::abort();
    }
    static QString movieName(int i) { return QStringLiteral("movie-%1.mp4").arg(i); }
    std::vector<ino_t> movieInodes() const
    {
        std::vector<ino_t> inodes;
        for (int i = 0; i < movieCount; ++i) {
            struct stat st {};
            ::stat(QFile::encodeName(path + QStringLiteral("/Media/") + movieName(i)).constData(), &st);
            inodes.push_back(st.st_ino);
        }
        return inodes;
    }
};

// The peak resident memory of a finished child, in megabytes.
double peakMegabytes(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted()) return -1;
    const pid_t pid = pid_t(process.processId());
    int status = 0;
    struct rusage usage {};
    // Reaped here, so that the child's own figures can be taken; QProcess then only
    // finds it gone.
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    process.waitForFinished();
    return double(usage.ru_maxrss) / 1024.0;
}

// Bytes this process has handed to write() so far.
qint64 bytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_OpenPackageOfMovies(benchmark::State& state)
{
    MoviePackage package;
    std::vector<double> milliseconds;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto doc = TarquelleDoc::read(package.path);
        milliseconds.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(doc);
    }
    state.counters["median_ms"] = median(milliseconds);
    state.counters["target_ms"] = targetMilliseconds;
    state.counters["application_peak_MB"] = peakMegabytes(QCoreApplication::applicationFilePath(),
                                                          {QString::fromLatin1(openArgument), package.path});
    state.counters["application_target_MB"] = applicationTargetMegabytes;
    QTemporaryDir out;
    state.counters["thumbnailer_peak_MB"] = peakMegabytes(
        QStringLiteral(VANTLE_THUMBNAILER), {QStringLiteral("-s"), QStringLiteral("256"), package.path, out.filePath("t.png")});
    state.counters["thumbnailer_target_MB"] = thumbnailerTargetMegabytes;
}

void BM_SaveAfterATextEdit(benchmark::State& state)
{
    MoviePackage package;
    const auto inodes = package.movieInodes();
    auto doc = TarquelleDoc::read(package.path);
    const auto& card = doc->script()->cards().front();
    std::vector<double> milliseconds;
    qint64 written = 0;
    int edit = 0;
    for (auto _ : state) {
        card->setText(card->text() + QStringLiteral("\nEdit %1").arg(++edit));
        const qint64 before = bytesWritten();
        QElapsedTimer timer;
        timer.start();
        doc->write(package.path);
        milliseconds.push_back(double(timer.nsecsElapsed()) / 1e6);
        written = std::max(written, bytesWritten() - before);
    }
    state.counters["median_ms"] = median(milliseconds);
    state.counters["target_ms"] = targetMilliseconds;
    state.counters["most_bytes_written"] = double(written);
    state.counters["movies_kept_their_files"] = package.movieInodes() == inodes ? 1 : 0;
}

} // namespace

BENCHMARK(BM_OpenPackageOfMovies)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SaveAfterATextEdit)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("VANTLE_DEFAULTS_FILE", home.filePath(QStringLiteral("defaults.json")).toLocal8Bit());
    QGuiApplication app(argc, argv);
    // The child whose peak memory is measured: it opens the package as the application
    // does, then leaves.
    if (argc == 3 && std::strcmp(argv[1], openArgument) == 0) {
        const auto doc = TarquelleDoc::read(QString::fromLocal8Bit(argv[2]));
        return doc && !doc->script()->cards().empty() ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
