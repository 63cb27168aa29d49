/*
 * Follows one document for its window and makes the script's current card live. A new card id is
 * matched to a card, and a queued main-thread step hands that card to Presentation, whose callback
 * then updates the HUD, the slide and the recorder's log. Changes of the script are passed on as
 * this object's own signals after a short delay. The object also turns media file names into local
 * URLs and holds the current text generation request. It has to be constructed on the main thread.
 */
#include "app/shell/views/DocumentWindowState.h"

#include "app/model/Card.h"
#include "app/model/PackageMediaPath.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/services/CardTextGeneration.h"
#include "app/shell/AppState.h"
#include "app/shell/HUDService.h"
#include "app/shell/Presentation.h"

#include <QPointer>
#include "app/shell/Recorder.h"
#include "app/shell/SlideService.h"
#include "app/shell/views/RecentScripts.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

#include <QDir>
#include <QFileInfo>

namespace vantle {

namespace {

// Views of the window redraw a moment after the script changed, once the change is stored.
constexpr int scriptChangeForwardDelayMs = 1;

QString uuidText(const std::optional<QUuid>& id)
{
    return id ? id->toString(QUuid::WithoutBraces).toUpper() : QStringLiteral("nil");
}

QString describe(const TarquelleDoc& document)
{
    return QStringLiteral("TarquelleDoc(%1)").arg(uuidText(document.inMemoryIdentifier()));
}

std::optional<QUrl> existingFile(const QString& path)
{
    if (QFileInfo(path).isFile()) return QUrl::fromLocalFile(path);
    return std::nullopt;
}

// The card after the script's current card, when there is one.
std::shared_ptr<Card> nextCard(const Script& script)
{
    // Gives null without a current card and for the last one: with three cards, index 2 leads to 3
    // >= 3, while index 1 returns the card at 2.
    const auto index = script.currentCardIndex();
    if (!index || size_t(*index + 1) >= script.cards().size()) return nullptr;
    return script.cards()[size_t(*index + 1)];
}

} // namespace

DocumentWindowState::DocumentWindowState(std::shared_ptr<TarquelleDoc> document, std::optional<QUrl> url,
                                         QObject* parent)
    : ObservableObject(parent), url_(std::move(url))
{
    MainQueue::precondition("DocumentWindowState");
    logLine(QStringLiteral("Change document window state for  ") + describe(*document) + QStringLiteral(" url: ") +
            (url_ ? url_->toString(QUrl::FullyEncoded) : QString()));
    // Moved only after the log line has read it; from here on the parameter is null and document_
    // has to be used.
    document_ = std::move(document);
    RecentScripts::shared().refresh();

    const auto& script = document_->script();
    QPointer<DocumentWindowState> self(this);
    // The delayed block is not tied to this connection and may run after the window has closed, so
    // it checks the QPointer before emitting. Both signals go out together, after the script's
    // change.
    connect(script.get(), &ObservableObject::willChange, this, [self] {
        MainQueue::asyncAfter(scriptChangeForwardDelayMs, [self] {
            if (!self) return;
            emit self->willChange();
            emit self->changed();
        });
    });

    // Pairs of (previous id, new id); the new id arrives before the script stores it.
    std::weak_ptr<TarquelleDoc> weakDocument = document_;
    // The closure holds the document weakly, because the document's own script keeps the closure
    // and a strong pointer could keep the document alive through itself.
    script->currentCardId.sink(this, [this, weakDocument](const std::optional<QUuid>& id) {
        // Stores the new id and yields the one before: when B arrives after A, the handler gets A
        // and B. This happens even if the document is gone.
        const auto last = std::exchange(lastCardId_, id);
        if (const auto document = weakDocument.lock()) handleCurrentCardIdChange(last, id, document);
    });
    const auto current = script->currentCardId.get();
    lastCardId_ = current;
    // Makes the card that is already current live without waiting for a change. With no current
    // card both ids are empty and the call returns at its first test.
    handleCurrentCardIdChange(std::nullopt, current, document_);
}

void DocumentWindowState::startCardTextGeneration(std::shared_ptr<CardTextGeneration> request)
{
    if (!request) return;
    // Set before generate is called, so that a callback arriving at once already finds its request
    // here.
    cardTextGeneration.set(request);
    // The attempt's own client, without the failure of the one before.
    QPointer<DocumentWindowState> self(this);
    // Weak, so the request does not own itself through its own callback.
    std::weak_ptr<CardTextGeneration> weak = request;
    request->generate([self, weak](bool received) {
        if (!self || !received) return;
        // Clears only its own request: if B replaced A while A was running, A's success leaves B
        // in place. A failed attempt stays stored, as the test above returns first.
        if (const auto finished = weak.lock(); finished && self->cardTextGeneration.get() == finished)
            self->cardTextGeneration.set(nullptr);
    });
}

// Returns nullopt when there is no proxy to focus, otherwise whether the proxy became its window's
// focus widget. That is asked of the window because hasFocus() is false while the window is
// inactive.
std::optional<bool> DocumentWindowState::focusFirstResponderProxy()
{
    QWidget* proxy = firstResponderProxy.get();
    if (!proxy || !proxy->window()) return std::nullopt;
    proxy->setFocus(Qt::OtherFocusReason);
    return proxy->window()->focusWidget() == proxy;
}

// Looks in the saved package first, then for a temporary copy, and last in the document's
// container, from which it writes that copy. Despite being const, it can therefore create a file
// on disk.
std::optional<QUrl> DocumentWindowState::mediaURL(const QString& fileName) const
{
    // Comes first because the name is joined to folder paths below.
    if (!FileWrapper::isSafeName(fileName)) return std::nullopt;
    if (url_ && url_->isLocalFile())
        if (const auto packaged = packageMediaPath(url_->toLocalFile(), fileName)) return QUrl::fromLocalFile(*packaged);
    // The document's own folder, so that two documents with a file of the same name
    // never get each other's copy.
    const QString folder = document_->temporaryFolder();
    if (folder.isEmpty()) return std::nullopt;
    const QString copy = QDir(folder).filePath(fileName);
    // A copy left by an earlier call is reused, so repeated lookups do not write the file again.
    if (auto found = existingFile(copy)) return found;

    const auto& media = document_->container();
    const auto file = media ? media->child(fileName) : nullptr;
    if (!file || !file->isRegularFile()) return std::nullopt;
    // Copied file to file: a movie never passes through memory.
    try {
        file->write(copy);
    } catch (const std::exception&) {
        logLine(QStringLiteral("Could not write the temporary copy ") + copy);
        return std::nullopt;
    }
    return QUrl::fromLocalFile(copy);
}

void DocumentWindowState::handleCurrentCardIdChange(const std::optional<QUuid>& last, const std::optional<QUuid>& next,
                                                    const std::shared_ptr<TarquelleDoc>& document)
{
    // Setting the same id again does not restart the card.
    if (last == next) return;
    logLine(QStringLiteral("Last card id was ") + uuidText(last));
    // Clearing the id ends here, so Presentation is not told and the card shown last stays live.
    if (!next || !document) return;
    std::shared_ptr<Card> card;
    for (const auto& candidate : document->script()->cards())
        if (candidate->id() == *next) {
            card = candidate;
            break;
        }
    // An id that matches no card is ignored. Otherwise the queued step owns both document and
    // card, so they outlive a window closed in the meantime.
    if (!card) return;
    // After the code that changed the id has finished; every window starts its own.
    MainQueue::async([document, card] { handleCardChange(document, card); });
}

// Uses no window state, so it can finish after the window is gone. The HUD, slide and recorder
// steps run inside Presentation's callback, and done is called after them.
void DocumentWindowState::handleCardChange(const std::shared_ptr<TarquelleDoc>& document,
                                           const std::shared_ptr<Card>& card, std::function<void()> done)
{
    MainQueue::precondition("DocumentWindowState::handleCardChange");
    logLine(QStringLiteral("Presentation: handling card changed to card ") + uuidText(card->id()));
    Presentation::shared().cardChanged(card, document, [document, card, done = std::move(done)] {
        HUDService& hud = HUDService::shared();
        hud.follow(card, document);
        hud.nextCard = nextCard(*document->script());

        auto slide = card->slide.get();
        // A card without a slide gets an empty one, so present is given a slide object in either
        // case.
        if (!slide) slide = std::make_shared<Slide>(std::nullopt, std::nullopt, std::nullopt);
        // Stored also when it was there, which tells the card's observers.
        card->slide = slide;
        SlideService::shared().present(slide, document, false);

        // The recorder is optional; without one the change is simply not logged.
        if (const auto recorder = AppState::shared().recorder.get()) recorder->appendCardLog(*card);
        if (done) done();
    });
}

} // namespace vantle
