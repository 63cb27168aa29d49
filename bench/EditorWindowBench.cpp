// The document window on a 1000-card script: the time from making the window until it is
// shown with its card list laid out (target: under 300 ms), and the frame times of
// scrolling the card list from top to bottom in steps of a wheel notch or two, each frame
// being the scroll plus its repaint (target: 99th percentile under 16 ms).
#include "app/editor/window/DeckCardList.h"
#include "app/editor/window/DeckEditorWindow.h"
#include "app/editor/window/DocumentWindowRoot.h"
#include "app/editor/window/EditorWindowInstaller.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/HUDService.h"
#include "app/shell/Settings.h"
#include "app/shell/views/DocumentWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace vantle {
namespace {

// Builds a script whose cards differ only in their number, which counts from 1: i = 0 gives "##
// Card 1". The rows are thus nearly uniform, and the same for each run.
std::shared_ptr<TarquelleDoc> longScript(int count)
{
    Script::CardList cards;
    for (int i = 0; i < count; ++i)
        cards.push_back(std::make_shared<Card>(QStringLiteral("## Card %1\n* a point to make\n* another point\n"
                                                              "What the speaker says about it, at some length, so the row wraps.")
                                                   .arg(i + 1)));
    return std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
}

double quantile(std::vector<double> values, double q)
{
    // The values are a copy, so sorting leaves the caller's order alone. The index is q times the
    // size, cut to a whole number and held to the last element: 5 values give index 2 for q = 0.5
    // and index 4 for q = 0.99, so with five runs the p99 is simply the slowest. No values give 0.
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(q * double(values.size())))];
}

DocumentWindow* openWindow(const std::shared_ptr<TarquelleDoc>& doc)
{
    auto* window = new DocumentWindow(doc, std::nullopt, HUDService::shared(), Settings::shared());
    window->resize(1280, 800);
    window->show();
    QCoreApplication::processEvents();
    // The second pass picks up what handling the first one left queued, so that work counts as
    // part of opening.
    QCoreApplication::processEvents();
    return window;
}

void closeWindow(DocumentWindow* window)
{
    // Clears the unsaved-changes flag before close(), so a close handler that goes by it has
    // nothing to ask about.
    window->setWindowModified(false);
    window->close();
    // Deferred deletions are asked for by name, for all receivers, so objects given to
    // deleteLater() are gone before the next window is made.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void BM_OpenEditorWindowOn1000Cards(benchmark::State& state)
{
    EditorWindowInstaller::install();
    std::vector<double> shown;
    for (auto _ : state) {
        // Building the document and closing the window stay outside both the benchmark's timer and
        // the QElapsedTimer.
        state.PauseTiming();
        auto doc = longScript(1000);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        DocumentWindow* window = openWindow(doc);
        shown.push_back(double(timer.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        closeWindow(window);
        state.ResumeTiming();
    }
    state.counters["shown_median_ms"] = quantile(shown, 0.5);
    state.counters["shown_p99_ms"] = quantile(shown, 0.99);
    EditorWindowInstaller::uninstall();
}
BENCHMARK(BM_OpenEditorWindowOn1000Cards)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScrollCardListEndToEnd(benchmark::State& state)
{
    EditorWindowInstaller::install();
    auto doc = longScript(1000);
    DocumentWindow* window = openWindow(doc);
    DeckCardList* list = window->findChild<DocumentWindowRoot*>()->deckEditorWindow()->cardList();
    QScrollBar* bar = list->scrollArea()->verticalScrollBar();
    QWidget* viewport = list->scrollArea()->viewport();
    const int step = int(state.range(0));
    std::vector<double> frames;
    for (auto _ : state) {
        bar->setValue(0);
        QCoreApplication::processEvents();
        // The bar holds setValue to its maximum, so the last step may be shorter and the loop ends
        // exactly at the bottom: with a maximum of 1000 and a step of 120, 960 is followed by
        // 1000. The maximum is read again each time, in case layout changes it.
        while (bar->value() < bar->maximum()) {
            QElapsedTimer timer;
            timer.start();
            bar->setValue(bar->value() + step);
            QCoreApplication::processEvents();
            // repaint() paints at once, unlike update(), so the painting falls inside the timed
            // frame.
            viewport->repaint();
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["frames"] = double(frames.size());
    state.counters["frame_median_ms"] = quantile(frames, 0.5);
    state.counters["frame_p99_ms"] = quantile(frames, 0.99);
    state.counters["frame_max_ms"] = quantile(frames, 1.0);
    closeWindow(window);
    EditorWindowInstaller::uninstall();
}
BENCHMARK(BM_ScrollCardListEndToEnd)->Arg(120)->Arg(240)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace vantle
