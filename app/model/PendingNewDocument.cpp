/*
 * Keeps one process-wide set of slots that the setters fill and makeNewDocument empties. Filling a
 * slot again before a window takes it replaces the earlier content.
 */
#include "app/model/PendingNewDocument.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"

#include <utility>

namespace vantle {

PendingNewDocument::Slots& PendingNewDocument::waiting()
{
    static Slots pending;
    return pending;
}

void PendingNewDocument::setPackDocument(std::shared_ptr<TarquelleDoc> document) { waiting().packDocument = std::move(document); }

void PendingNewDocument::setPreparedDocument(std::shared_ptr<TarquelleDoc> document)
{
    waiting().preparedDocument = std::move(document);
}

void PendingNewDocument::setCardTexts(QStringList texts) { waiting().cardTexts = std::move(texts); }

void PendingNewDocument::clear() { waiting() = Slots{}; }

std::shared_ptr<TarquelleDoc> makeNewDocument()
{
    auto& pending = PendingNewDocument::waiting();
    // The exchange empties the slot as it returns the document. Lower slots stay filled: with both
    // documents waiting, this window gets the pack document and the next one the prepared
    // document.
    if (pending.packDocument) return std::exchange(pending.packDocument, nullptr);
    if (pending.preparedDocument) return std::exchange(pending.preparedDocument, nullptr);

    Script::CardList cards;
    // An empty list is used up too and leads to the single empty card below.
    if (pending.cardTexts) {
        for (const QString& text : *pending.cardTexts) cards.push_back(std::make_shared<Card>(text));
        pending.cardTexts.reset();
    }
    // A window never opens on a script without cards.
    if (cards.empty()) cards.push_back(std::make_shared<Card>(QString(), std::make_shared<Slide>()));
    return std::make_shared<TarquelleDoc>(std::make_shared<Script>(std::move(cards)), TarquelleDoc::defaultConfiguration());
}

} // namespace vantle
