// Typing in a card of a 1000-card script: each step is one keystroke in the focused card's
// rich text editor, measured from the key event to the card's paragraph restyled and the
// card's text written (the highlighter and the model write run inside the key event).
// Each round types a word of eight letters and erases it again, alternately in the slide
// title and in the bullet, so the restyled paragraph is a marked line of a usual length
// and the card keeps its size. Reported as the median and 99th percentile (target: under 8 ms).
#include "app/editor/cards/CardTextEditorInstaller.h"
#include "app/editor/cards/CardTextView.h"
#include "app/editor/cards/TextViewEditor.h"
#include "app/editor/window/CardRow.h"
#include "app/editor/window/DeckCardList.h"
#include "app/editor/window/MarkdownSlideEditor.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/DocumentWindowState.h"
#include "platform/core/Log.h"
#include "platform/core/UndoManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextBlock>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace vantle {
namespace {

constexpr int cardCount = 1000;
constexpr double targetMs = 8.0;

std::shared_ptr<TarquelleDoc> longScript()
{
    Script::CardList cards;
    for (int i = 0; i < cardCount; ++i) {
        QString text = QStringLiteral("# Card %1 title\nWhat the speaker says here, at some length.\n* A point (a note)")
                           .arg(i + 1);
        cards.push_back(std::make_shared<Card>(text, std::make_shared<Slide>()));
    }
    return std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
}

void BM_KeystrokeToRestyledParagraph(benchmark::State& state)
{
    setLogSink([](const QString&) {});
    CardTextEditorInstaller::install();
    auto doc = longScript();
    DocumentWindowState windowState(doc, std::nullopt);
    UndoManager undo;
    DeckCardList list(doc, windowState, &undo);
    list.resize(480, 800);
    list.show();
    QApplication::processEvents();

    const auto card = doc->script()->cards()[cardCount / 2];
    windowState.moveFocus(DeckCardListField::markdown(card), DeckCardListField::Reason::any);
    QApplication::processEvents();
    CardRow* row = list.rowFor(card->id());
    auto* editor = row ? qobject_cast<TextViewEditor*>(row->editor()->textEditor()) : nullptr;
    if (!editor) {
        state.SkipWithError("the focused card's row has no rich text editor");
        return;
    }
    CardTextView* view = editor->textView();
    std::vector<double> steps;
    int typed = 0;
    for (auto _ : state) {
        const int phase = typed % 16;
        if (phase == 0) {
            // The caret at the end of the title line or of the bullet, round by round.
            const bool title = (typed / 16) % 2 == 0;
            QTextCursor cursor(title ? view->document()->begin() : view->document()->lastBlock());
            cursor.movePosition(QTextCursor::EndOfBlock);
            view->setTextCursor(cursor);
        }
        const bool typing = phase < 8;
        const Qt::Key key = typing ? Qt::Key_A : Qt::Key_Backspace;
        const QString letter = typing ? QStringLiteral("a") : QString();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, letter);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, letter);
        QElapsedTimer step;
        step.start();
        QApplication::sendEvent(view, &press);
        steps.push_back(step.nsecsElapsed() / 1e6);
        QApplication::sendEvent(view, &release);
        benchmark::DoNotOptimize(card->text().size());
        ++typed;
    }
    std::sort(steps.begin(), steps.end());
    const double p99 = steps[std::min(steps.size() - 1, steps.size() * 99 / 100)];
    state.counters["median_ms"] = steps[steps.size() / 2];
    state.counters["p99_ms"] = p99;
    state.counters["p99_pct_of_target"] = 100.0 * p99 / targetMs;
    state.counters["undo_steps"] = undo.undoCount();
    CardTextEditorInstaller::uninstall();
    setLogSink(nullptr);
}
BENCHMARK(BM_KeystrokeToRestyledParagraph)->Iterations(3200)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vantle
