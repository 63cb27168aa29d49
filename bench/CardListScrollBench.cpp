// Scrolling a 1000-card script in the card list: each step moves the list by 40 px (a
// wheel notch), lays out the rows that come into view (rebinding recycled ones) and
// paints the viewport, as a frame of smooth scrolling does. Reported as the median and
// 99th percentile of single steps against a 60 Hz frame (16.7 ms; target: the 99th
// percentile under half of it), plus the time to open the list and the rows it made.
#include "app/editor/window/DeckCardList.h"
#include "app/editor/window/DeckCardListBody.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/DocumentWindowState.h"
#include "platform/core/Log.h"
#include "platform/core/UndoManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace vantle {
namespace {

constexpr int cardCount = 1000;
constexpr int stepPixels = 40;
constexpr double frameMs = 1000.0 / 60.0;

std::shared_ptr<TarquelleDoc> longScript()
{
    Script::CardList cards;
    for (int i = 0; i < cardCount; ++i) {
        // Cards of one to four lines, as scripts have them.
        QString text = QStringLiteral("Card %1: what the speaker says here").arg(i + 1);
        for (int line = 0; line < i % 4; ++line) text += QStringLiteral("\nand a further line of the script");
        cards.push_back(std::make_shared<Card>(text, std::make_shared<Slide>()));
    }
    return std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
}

void BM_ScrollThousandCards(benchmark::State& state)
{
    setLogSink([](const QString&) {});
    auto doc = longScript();
    DocumentWindowState windowState(doc, std::nullopt);
    UndoManager undo;
    QElapsedTimer opening;
    opening.start();
    DeckCardList list(doc, windowState, &undo);
    list.resize(480, 800);
    list.show();
    QApplication::processEvents();
    const double openMs = opening.nsecsElapsed() / 1e6;

    QScrollBar* bar = list.scrollArea()->verticalScrollBar();
    QImage frame(list.scrollArea()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> steps;
    int direction = 1;
    for (auto _ : state) {
        QElapsedTimer step;
        step.start();
        int next = bar->value() + direction * stepPixels;
        if (next > bar->maximum() || next < 0) {
            direction = -direction;
            next = bar->value() + direction * stepPixels;
        }
        bar->setValue(next);
        QPainter painter(&frame);
        list.scrollArea()->viewport()->render(&painter);
        painter.end();
        steps.push_back(step.nsecsElapsed() / 1e6);
        benchmark::DoNotOptimize(frame.constBits());
    }
    std::sort(steps.begin(), steps.end());
    state.counters["median_ms"] = steps[steps.size() / 2];
    state.counters["p99_ms"] = steps[std::min(steps.size() - 1, steps.size() * 99 / 100)];
    state.counters["p99_pct_of_frame"] = 100.0 * steps[std::min(steps.size() - 1, steps.size() * 99 / 100)] / frameMs;
    state.counters["open_ms"] = openMs;
    state.counters["rows_made"] = list.body()->rowsMade();
    setLogSink(nullptr);
}
// Enough steps to cross the whole script about twice.
BENCHMARK(BM_ScrollThousandCards)->Iterations(4000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vantle
