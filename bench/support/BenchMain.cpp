// The main of every benchmark that needs nothing more: an application on the offscreen
// platform (fonts, images and widgets need one), settings in a folder of the run's own
// (a benchmark never reads or writes the user's), then the registered benchmarks.
// Benchmarks of widgets link the variant built with VANTLE_BENCH_WIDGETS.
#ifdef VANTLE_BENCH_WIDGETS
#include <QApplication>
using BenchApplication = QApplication;
#else
#include <QGuiApplication>
using BenchApplication = QGuiApplication;
#endif
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("VANTLE_DEFAULTS_FILE", home.filePath(QStringLiteral("defaults.json")).toLocal8Bit());
    BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
