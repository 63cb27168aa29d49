/*
 * Turns drags over a host widget into edits of the script. Each drag event is first checked
 * against what the target takes; a drop is then split by content, with cards handled first, local
 * files next, and text or pictures only when there are neither. Cards are moved or inserted, each
 * file starts its own import, and text goes through the pasteboard. Failures from these paths meet
 * in one report step, which emits a signal and then shows the message.
 */
#include "app/editor/window/CardDropDelegate.h"

#include "app/editor/inspector/MediaIngestion.h"
#include "app/editor/window/IngestConfirmationView.h"
#include "app/model/Card.h"
#include "app/model/CardCopies.h"
#include "app/model/CardPasteboard.h"
#include "app/model/Script.h"
#include "app/model/ScriptCardEdits.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Settings.h"
#include "platform/core/Log.h"
#include "platform/core/UndoManager.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QWidget>


namespace vantle {

namespace {
// One function object for the whole process; while it is empty, report() falls back to the message
// box.
CardDropDelegate::ErrorPresenter& presenter()
{
    static CardDropDelegate::ErrorPresenter installed;
    return installed;
}

// Shown without waiting for an answer, so the drop handler can return to the drag source; the box
// deletes itself when closed.
void showMessage(QWidget* host, const QString& message)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Drop"), message, QMessageBox::Ok,
                                host ? host->window() : nullptr);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->show();
}

// Either of the two card formats is enough.
bool hasCards(const QMimeData* data)
{
    return data && (data->hasFormat(CardCopies::cardMimeType) || data->hasFormat(CardCopies::cardTypeIdentifier));
}

// One local file among the URLs suffices. A list of web links alone does not count as files,
// though it can still pass as text.
bool hasFiles(const QMimeData* data)
{
    if (!data || !data->hasUrls()) return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return true;
    return false;
}

// Card data wins over any text or picture carried beside it, so dragged cards are never pasted as
// text.
bool hasTextOrImage(const QMimeData* data) { return data && !hasCards(data) && (data->hasText() || data->hasImage()); }

void set(const std::function<void(bool)>& flag, bool value)
{
    if (flag) flag(value);
}
} // namespace

// The host is also the QObject parent, so the delegate is deleted along with it.
CardDropDelegate::CardDropDelegate(Target target, std::shared_ptr<Card> card, std::shared_ptr<TarquelleDoc> document,
                                   UndoManager* undoManager, Hooks hooks, QWidget* host)
    : QObject(host),
      target_(target),
      card_(std::move(card)),
      document_(std::move(document)),
      undoManager_(undoManager),
      hooks_(std::move(hooks)),
      host_(host)
{
}

CardDropDelegate::~CardDropDelegate() = default;

// A coarse list by type alone; accepts() looks at the data itself and has the final say.
QStringList CardDropDelegate::acceptedMimeTypes(Target target)
{
    const QStringList cards{CardCopies::cardMimeType, CardCopies::cardTypeIdentifier};
    const QStringList files{QStringLiteral("text/uri-list")};
    const QStringList other{QStringLiteral("text/plain"), QStringLiteral("image/png")};
    switch (target) {
    case Target::addCardZone: return cards;
    case Target::cardRow: return files + other;
    case Target::endOfList: return cards + files + other;
    }
    return {};
}

bool CardDropDelegate::accepts(const QMimeData* data) const
{
    switch (target_) {
    case Target::addCardZone: return hasCards(data);
    case Target::cardRow: return hasFiles(data) || hasTextOrImage(data);
    case Target::endOfList: return hasCards(data) || hasFiles(data) || hasTextOrImage(data);
    }
    return false;
}

void CardDropDelegate::attach()
{
    // Without a host there is nothing to filter; such a delegate can still be driven through
    // performDrop().
    if (!host_) return;
    host_->setAcceptDrops(true);
    host_->installEventFilter(this);
}

bool CardDropDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == host_) {
        switch (event->type()) {
        // Returning true keeps the four drag events from the host's own handlers; all other events
        // pass on.
        case QEvent::DragEnter: dragEnterEvent(static_cast<QDragEnterEvent*>(event)); return true;
        case QEvent::DragMove: dragMoveEvent(static_cast<QDragMoveEvent*>(event)); return true;
        case QEvent::DragLeave: dragLeaveEvent(static_cast<QDragLeaveEvent*>(event)); return true;
        case QEvent::Drop: dropEvent(static_cast<QDropEvent*>(event)); return true;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void CardDropDelegate::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!accepts(data)) {
        event->ignore();
        return;
    }
    // These conditions mirror the ones in performDrop(), so a highlight appears only for content
    // the target would use. Data with both cards and files sets both flags at the end of the list.
    if (hasCards(data) && target_ != Target::cardRow) set(hooks_.setTargetedForCardDrop, true);
    if (hasFiles(data) && target_ != Target::addCardZone) set(hooks_.setTargetedForURLDrop, true);
    event->acceptProposedAction();
}

void CardDropDelegate::dragMoveEvent(QDragMoveEvent* event)
{
    if (!accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    // Files are always copied: a file manager may delete the source of a moved file,
    // and the import only ever copies. Cards of this script move within it.
    if (hasFiles(event->mimeData()) || !hasCards(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
    } else if (event->possibleActions() & Qt::MoveAction) {
        // Move is chosen only if the source offers it; otherwise the drag falls back to copy.
        event->setDropAction(Qt::MoveAction);
    } else {
        event->setDropAction(Qt::CopyAction);
    }
    event->accept();
}

// A leave event carries no data, so both flags are cleared whichever was set.
void CardDropDelegate::dragLeaveEvent(QDragLeaveEvent* event)
{
    set(hooks_.setTargetedForCardDrop, false);
    set(hooks_.setTargetedForURLDrop, false);
    event->accept();
}

void CardDropDelegate::dropEvent(QDropEvent* event)
{
    if (!accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    // Alt is read at the moment of the drop, so pressing it midway through the drag still counts.
    const bool alt = event->modifiers().testFlag(Qt::AltModifier);
    performDrop(event->mimeData(), alt);
    // The source learns the final action from this. Anything with files reports a copy, so a file
    // manager does not remove the originals.
    event->setDropAction(hasFiles(event->mimeData()) || !hasCards(event->mimeData()) ? Qt::CopyAction
                                                                                       : event->proposedAction());
    event->accept();
}

// Example: two local files and a web link dropped at the end of the list start two imports, and
// the link is ignored. On the add-card zone files are skipped entirely.
bool CardDropDelegate::performDrop(const QMimeData* data, bool altHeld)
{
    if (!data || !document_) return false;
    bool used = false;
    if (hasCards(data) && target_ != Target::cardRow) used = receiveCards(data);

    QList<QUrl> files;
    if (target_ != Target::addCardZone && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) files.push_back(url);
    QStringList names;
    for (const QUrl& url : files) names.push_back(url.toString());
    logLine(QStringLiteral("Card received drop with [") + names.join(QStringLiteral(", ")) + u']');
    for (const QUrl& url : files) {
        receiveFileURL(url, altHeld);
        used = true;
    }
    // Text is a last resort: a file drop usually carries its paths as text too, and those must not
    // become cards.
    if (!hasCards(data) && files.isEmpty() && target_ != Target::addCardZone) used = receiveText(data);
    return used;
}

bool CardDropDelegate::receiveCards(const QMimeData* data)
{
    const CardPasteboard::Records read = CardPasteboard::read(data);
    if (!read.records) {
        // Unusable records may come without a message; then the drop just counts as unused.
        if (!read.error.isEmpty()) report(read.error);
        return false;
    }
    const CardCopy::List& copies = *read.records;
    Script& script = *document_->script();
    QSet<QUuid> ids;
    for (const auto& card : script.cards()) ids.insert(card->id());
    std::vector<QUuid> originals;
    bool fromThisScript = false;
    for (const auto& copy : copies) {
        originals.push_back(copy->originalID());
        // One known id is enough to treat the drop as a move. With A, B and C in the script,
        // dropping C and an unknown X takes the move path.
        fromThisScript = fromThisScript || ids.contains(copy->originalID());
    }
    if (!fromThisScript) {
        // Copies from another document (or of cards gone since) join this one.
        TarquelleDoc::CardList before;
        // An empty list stands for the end of the script.
        if (card_) before.push_back(card_);
        document_->insertCards(copies, before);
        if (hooks_.scrollTo && !script.cards().empty()) hooks_.scrollTo(script.cards().back()->id());
        return true;
    }
    // A move within the script: only cards of this script move, to before the target.
    if (!card_) return false;
    // The result is that of the move, so a drop which moves nothing can report false.
    return ScriptCardEdits::moveCards(script, originals, *card_, undoManager_);
}

// Everything that watches the import is connected before ingest() is called, because the import
// may finish or fail within that call.
void CardDropDelegate::receiveFileURL(const QUrl& url, bool altHeld)
{
    auto ingestion = std::make_shared<MediaIngestion>(url, altHeld);
    if (host_) IngestConfirmationView::attach(ingestion, host_);
    // An import that did not go as asked is told once, when it ends: whether the file went
    // in as it was (with the recovery text) or not at all.
    auto told = std::make_shared<bool>(false);
    // The connection belongs to the import itself, so capturing it strongly would keep it alive
    // through its own signal. The weak pointer avoids that cycle, and `this` as context ends the
    // connection with the delegate.
    connect(ingestion.get(), &ObservableObject::changed, this,
            [this, told, weak = std::weak_ptr<MediaIngestion>(ingestion)] {
                auto strong = weak.lock();
                // The change signal can fire many times; the shared flag lets just the first
                // notice through.
                if (*told || !strong) return;
                const auto notice = strong->notice();
                if (!notice) return;
                *told = true;
                report(notice->text);
            });
    emit ingestionStarted(ingestion);
    const double askAbove = Settings::shared().ingestConfirmationAtLength.get();
    if (card_) {
        if (hooks_.setIngestion) hooks_.setIngestion(card_, ingestion);
        ingestion->ingest(document_, card_, undoManager_, askAbove);
        return;
    }
    // The end of the list: a new blank card at the end takes the file. It joins the
    // script unless the file turns out unusable at once, so a bad file adds no card.
    Script& script = *document_->script();
    // The card gets a slide up front so that the import has one to fill.
    auto card = std::make_shared<Card>(QString(), std::make_shared<Slide>());
    if (hooks_.setIngestion) hooks_.setIngestion(card, ingestion);
    // The import's edits and the card's insertion are grouped, so one undo takes back both. Each
    // file opens its own group.
    if (undoManager_) undoManager_->beginUndoGrouping();
    ingestion->ingest(document_, card, undoManager_, askAbove);
    // No notice means the import succeeded or is still running, and the card joins. A notice with
    // `added` set also lets it join; a notice without it leaves the script alone.
    if (const auto notice = ingestion->notice(); !notice || notice->added) {
        Script::CardList cards = script.cards();
        // Appended to the current list, so files a and b dropped together end up as cards in that
        // order.
        cards.push_back(card);
        ScriptCardEdits::setCards(script, std::move(cards), undoManager_);
    }
    if (undoManager_) undoManager_->endUndoGrouping();
}

bool CardDropDelegate::receiveText(const QMimeData* data)
{
    // Text becomes cards (a card per paragraph) and a picture the card's background, as
    // a paste would; both before the target card, or at the end.
    QString error;
    TarquelleDoc::CardList before;
    if (card_) before.push_back(card_);
    if (!CardPasteboard::paste(*document_, data, before, &error)) {
        report(error);
        return false;
    }
    return data->hasText() || data->hasImage();
}

// The signal goes out first, whichever way the message is shown. The host may be gone by now, in
// which case the default box has no parent window.
void CardDropDelegate::report(const QString& message)
{
    emit dropFailed(message);
    if (presenter())
        presenter()(host_, message);
    else
        showMessage(host_, message);
}

// Passing nullptr leaves the stored function empty, which report() reads as the default box.
void CardDropDelegate::setErrorPresenter(ErrorPresenter p) { presenter() = std::move(p); }

} // namespace vantle
