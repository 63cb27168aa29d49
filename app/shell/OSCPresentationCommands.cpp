/*
 * Builds the table of functions through which OSC messages drive the shared presentation. Each
 * entry only queues work on the main queue; the document is looked up when that work runs, not
 * when the message arrives.
 */
#include "app/shell/OSCPresentationCommands.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Presentation.h"
#include "app/shell/SceneRendererService.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

#include <QTextBoundaryFinder>

namespace vantle {

namespace {

// The live document wins; the registered one serves while nothing is live, and the result may be
// null.
Presentation::DocumentPtr liveOrRegisteredDocument()
{
    Presentation& presentation = Presentation::shared();
    if (const auto& live = presentation.latestDoc.get()) return live;
    return presentation.latestRegisteredDoc;
}

// The first `count` characters as a reader counts them: an emoji or an accented letter
// made of several code points is one, and none is cut in half.
QString leadingCharacters(const QString& text, int count)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = graphemes.toNextBoundary();
        // No further boundary means the text is shorter than the count, so it comes back whole.
        if (next < 0) return text;
        end = next;
    }
    return text.left(end);
}

void startAfresh()
{
    // Held by the lambda because finish completes later, once the host and the music have stopped.
    const Presentation::DocumentPtr document = liveOrRegisteredDocument();
    Presentation::shared().finish([document] {
        Presentation& presentation = Presentation::shared();
        if (document) presentation.latestDoc = document;
        // finish has cleared the current card, so this step normally selects the first one.
        presentation.advance(nullptr, +1);
        presentation.startTimer();
        SceneRendererService::shared().resetClockFace();
    });
}

void showCard(int number)
{
    const Presentation::DocumentPtr document = liveOrRegisteredDocument();
    if (!document) return;
    const auto& script = document->script();
    const auto& cards = script->cards();
    // Numbers start at 1: with 5 cards, 5 picks index 4. Testing for less than 1 first keeps
    // negative values out of the conversion to size_t.
    if (number < 1 || size_t(number) > cards.size()) return;
    const auto& target = cards[size_t(number - 1)];
    logLine(QStringLiteral("Show card #%1 %2").arg(number).arg(leadingCharacters(target->text(), 40)));
    // The current card is not selected again, though the request has been logged.
    if (const auto current = Presentation::shared().currentCard(); current && current->id() == target->id()) return;
    script->selectCard(target->id());
}

} // namespace

OSCCommandHandler::Commands OSCPresentationCommands::make()
{
    OSCCommandHandler::Commands commands;
    commands.start = [] { MainQueue::async(startAfresh); };
    commands.next = [] { MainQueue::async([] { Presentation::shared().next(nullptr); }); };
    commands.showCard = [](int number) { MainQueue::async([number] { showCard(number); }); };
    return commands;
}

} // namespace vantle
