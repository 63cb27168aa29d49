// The desktop thumbnail of a large script: 1000 cards, as a package and as the older
// single file, read and all the cards' texts laid out and drawn as the thumbnailer does
// for one request (target: under 100 ms at 256 x 256). Reports the median and the 99th
// percentile of the requests.
#include "app/model/TarquelleDoc.h"
#include "quicklook/thumbnail/ThumbnailProvider.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace vantle;

namespace {

constexpr int cardCount = 1000;
constexpr double targetMilliseconds = 100;

QString largeScriptText()
{
    QStringList paragraphs;
    for (int i = 0; i < cardCount; ++i)
        paragraphs << QStringLiteral("# Section %1\n* The first thing to say about it\n* A second point\n"
                                     "Notes for the presenter, long enough to scroll on the teleprompter "
                                     "while the slide of card %1 is up.")
                          .arg(i + 1);
    return paragraphs.join(QStringLiteral("\n\n"));
}

void thumbnailOfLargeScript(benchmark::State& state, TarquelleDoc::ContentType type)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(type == TarquelleDoc::ContentType::package ? "Large.vantle" : "Large.tarquelle");
    const auto doc = TarquelleDoc::fromText(largeScriptText());
    doc->write(path, type);
    const QSize size(256, 256);

    std::vector<double> milliseconds;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto picture = ThumbnailProvider::drawThumbnail(path, size);
        milliseconds.push_back(timer.nsecsElapsed() / 1e6);
        if (!picture) {
            state.SkipWithError("the large script gave no thumbnail");
            return;
        }
        benchmark::DoNotOptimize(picture);
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    const auto at = [&](double fraction) { return milliseconds[std::min(milliseconds.size() - 1, size_t(milliseconds.size() * fraction))]; };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["target_ms"] = targetMilliseconds;
}

} // namespace

BENCHMARK_CAPTURE(thumbnailOfLargeScript, package, TarquelleDoc::ContentType::package)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(thumbnailOfLargeScript, single_file, TarquelleDoc::ContentType::singleFile)->Unit(benchmark::kMillisecond);
