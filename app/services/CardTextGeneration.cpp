/*
 * Carries one request from the chosen card to the inserted answer. The constructor notes the place
 * of the first selected card, generate() installs a new client and sends this object as the
 * request, and insert() puts the returned cards into the script. Undo works on whole card lists:
 * the old list is registered before the script changes, and running that step registers the list
 * it replaces.
 */
#include "app/services/CardTextGeneration.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/core/UndoManager.h"

#include <QPointer>

#include <algorithm>

namespace vantle {

namespace {

// Undo puts the card list back as it was; its redo puts back the list it replaced.
void registerRestore(UndoManager& undo, const std::shared_ptr<Script>& script, Script::CardList cards)
{
    // Both are held weakly, so an undo step doesn't keep a script alive, and does nothing once the
    // script is gone.
    std::weak_ptr<Script> weak = script;
    QPointer<UndoManager> manager(&undo);
    undo.registerUndo([weak, manager, cards = std::move(cards)] {
        const auto target = weak.lock();
        if (!target) return;
        // Must come before setCards(), as it records the list that is about to be replaced.
        if (manager) registerRestore(*manager, target, target->cards());
        target->setCards(cards);
    });
}

} // namespace

const QString CardTextGeneration::uploadScriptKey = QStringLiteral("upload-scripts-when-gen-cards");

CardTextGeneration::CardTextGeneration(std::shared_ptr<TarquelleDoc> doc,
                                       const std::vector<std::shared_ptr<Card>>& selection, Defaults* store,
                                       StudioWebsiteClient* website)
    : doc_(std::move(doc)), store_(store ? store : &Defaults::standard()), website_(website)
{
    uploadScriptForContext.setSilently(store_->boolValue(uploadScriptKey, false));
    if (!doc_) return;
    const auto& cards = doc_->script()->cards();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // Cards are matched by id, not by pointer, and null entries in the selection are skipped.
        const bool selected = std::any_of(selection.begin(), selection.end(),
                                          [&](const auto& card) { return card && card->id() == cards[i]->id(); });
        if (selected) {
            startIndex.setSilently(int(i));
            break;
        }
    }
}

// The document and the store stay null here, so toJson() leaves out the script, insert() does
// nothing and the toggle isn't saved.
CardTextGeneration::CardTextGeneration(double wanted, std::optional<int> index)
{
    cardsWanted.setSilently(wanted);
    startIndex.setSilently(index);
}

void CardTextGeneration::setUploadScriptForContext(bool upload)
{
    if (store_) store_->setValue(uploadScriptKey, upload);
    uploadScriptForContext.set(upload);
}

Json CardTextGeneration::toJson() const
{
    Json object = json::reservedObject(4);
    json::append(object, "prompt", json::toStd(prompt.get()));
    json::append(object, "cardsWanted", cardsWanted.get());
    json::append(object, "createGraphics", createGraphics.get());
    if (uploadScriptForContext.get() && doc_) json::append(object, "script", json::toStd(doc_->script()->fullText()));
    return object;
}

void CardTextGeneration::restart() { openApiClient.set(std::make_shared<OpenAIClient>(website_)); }

void CardTextGeneration::generate(std::function<void(bool)> done)
{
    restart();
    if (!doc_) return;
    QPointer<CardTextGeneration> self(this);
    openApiClient.get()->generateCards(*this, [self, done = std::move(done)](std::optional<CardGenerationResult> result) {
        // The answer may come after this object was deleted; the guarded pointer is null then.
        if (!self) return;
        // Sent before the result is looked at, so observers hear of a failure too.
        emit self->changed();
        if (!result) {
            if (done) done(false);
            return;
        }
        self->insert(*result);
        if (done) done(true);
    });
}

void CardTextGeneration::insert(const CardGenerationResult& contents)
{
    if (!doc_) return;
    const auto script = doc_->script();
    // One registration of the list as it was covers the setCards() calls of the whole loop below.
    if (UndoManager* undo = doc_->undoManager()) registerRestore(*undo, script, script->cards());
    if (contents.cards.empty()) return;
    // Clamped once, to the list as it is now: every card then goes to the same place and the
    // backward walk leaves them in the answer's order, also in a script with no cards.
    const std::size_t position = std::min(std::size_t(std::max(0, startIndex.get().value_or(0)) + 1), script->cards().size());
    // With startIndex 2 and five cards, position is 3: for the answer A, B, first B goes in at 3,
    // then A at 3, which pushes B to 4. In an empty script position is 0.
    for (auto content = contents.cards.rbegin(); content != contents.cards.rend(); ++content) {
        auto card = std::make_shared<Card>((*content)->text);
        // The card shares the answer's content object; it is not a copy.
        card->generatedContent.set(*content);
        Script::CardList cards = script->cards();
        cards.insert(cards.begin() + std::ptrdiff_t(std::min(position, cards.size())), std::move(card));
        script->setCards(std::move(cards));
    }
}

} // namespace vantle
