#include "app/model/ScriptCardEdits.h"

#include "app/model/Card.h"
#include "app/model/MediaItem.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDocConfiguration.h"
#include "platform/core/UndoManager.h"

#include <QPointer>

#include <algorithm>

namespace vantle {

namespace {
// After a change of the list: the undo puts `before` back, and its own undo (the redo)
// the list as it stands now, so the very card objects come and go.
void registerListUndo(Script& script, Script::CardList before, UndoManager* undo)
{
    if (!undo) return;
    QPointer<Script> self(&script);
    QPointer<UndoManager> manager(undo);
    undo->registerUndo([self, manager, before] {
        if (self) self->replaceCardsRegisteringUndo(before, manager);
    });
}

// Sets a published member of an object held by shared pointer, with an undo that sets
// the old value back and registers the redo the same way.
template <typename Owner, typename T>
void setWithUndo(const std::shared_ptr<Owner>& owner, Published<T> Owner::*member, T value, UndoManager* undo)
{
    T old = (owner.get()->*member).get();
    (owner.get()->*member).set(std::move(value));
    if (!undo) return;
    std::weak_ptr<Owner> weak(owner);
    QPointer<UndoManager> manager(undo);
    undo->registerUndo([weak, member, old, manager] {
        if (auto strong = weak.lock()) setWithUndo(strong, member, old, manager.data());
    });
}

} // namespace

std::shared_ptr<Card> ScriptCardEdits::insertNewCard(Script& script, const Card& before, UndoManager* undo)
{
    Script::CardList old = script.cards();
    auto card = script.insertNewCardBefore(before);
    if (card) registerListUndo(script, std::move(old), undo);
    return card;
}

std::shared_ptr<Card> ScriptCardEdits::insertNewCardAfter(Script& script, const Card* after, UndoManager* undo)
{
    Script::CardList old = script.cards();
    auto card = script.insertNewCard(after);
    registerListUndo(script, std::move(old), undo);
    return card;
}

ScriptCardEdits::CardList ScriptCardEdits::duplicateCards(Script& script, const Card& anchor, const CardList& cards,
                                                          UndoManager* undo)
{
    const auto index = Script::firstIndexOfId(script.cards(), &anchor);
    if (!index) return {};
    CardList copies;
    for (const auto& card : cards) {
        if (!card) continue;
        try {
            copies.push_back(card->duplicate());
        } catch (const std::exception&) {
            // A card that does not survive its JSON form is not duplicated; the others are.
        }
    }
    if (copies.empty()) return {};
    Script::CardList next = script.cards();
    next.insert(next.begin() + *index, copies.begin(), copies.end());
    setCards(script, std::move(next), undo);
    return copies;
}

void ScriptCardEdits::deleteCards(Script& script, const CardList& cards, UndoManager* undo)
{
    // Each removal moves the current card on as a single deletion does; together they
    // are one step, and undoing it puts every card back where it was.
    if (!undo) return;
    undo->beginUndoGrouping();
    for (const auto& card : cards)
        if (card) script.deleteCard(*card, undo);
    undo->endUndoGrouping();
}

bool ScriptCardEdits::moveCards(Script& script, const std::vector<QUuid>& ids, const Card& target, UndoManager* undo)
{
    const Script::CardList& cards = script.cards();
    if (!Script::firstIndexOfId(cards, &target)) return false;
    std::vector<size_t> moving;
    for (const QUuid& id : ids) {
        const auto it = std::find_if(cards.begin(), cards.end(), [&](const auto& c) { return c->id() == id; });
        if (it == cards.end()) continue;
        const size_t i = size_t(it - cards.begin());
        if (std::find(moving.begin(), moving.end(), i) == moving.end()) moving.push_back(i);
    }
    if (moving.empty()) return false;
    // The moved cards keep their relative order in the list and land right before the
    // target; a target among them stays in its place in that block.
    std::sort(moving.begin(), moving.end());
    Script::CardList block, rest;
    for (size_t i = 0; i < cards.size(); ++i)
        (std::binary_search(moving.begin(), moving.end(), i) ? block : rest).push_back(cards[i]);
    Script::CardList next;
    const auto targetInRest = std::find_if(rest.begin(), rest.end(), [&](const auto& c) { return c->id() == target.id(); });
    if (targetInRest == rest.end()) {
        // The target moves with the block: the order only changes around it.
        const auto at = std::find_if(cards.begin(), cards.end(), [&](const auto& c) { return c->id() == target.id(); });
        const size_t targetIndex = size_t(at - cards.begin());
        size_t insertAt = 0;
        for (size_t i = 0; i < targetIndex; ++i)
            if (!std::binary_search(moving.begin(), moving.end(), i)) ++insertAt;
        next = rest;
        next.insert(next.begin() + qsizetype(insertAt), block.begin(), block.end());
    } else {
        next = rest;
        next.insert(next.begin() + (targetInRest - rest.begin()), block.begin(), block.end());
    }
    if (next == cards) return false;
    setCards(script, std::move(next), undo);
    return true;
}

void ScriptCardEdits::setSlide(const std::shared_ptr<Card>& card, std::shared_ptr<Slide> slide, UndoManager* undo)
{
    setWithUndo(card, &Card::slide, std::move(slide), undo);
}

void ScriptCardEdits::setMediaItem(const std::shared_ptr<Card>& card, const std::shared_ptr<Slide>& slide,
                                   std::shared_ptr<MediaItem> item, UndoManager* undo)
{
    emit card->willChange();
    setWithUndo(slide, &Slide::mediaItem, std::move(item), undo);
}

void ScriptCardEdits::setBackgroundImage(const std::shared_ptr<Card>& card, const std::shared_ptr<Slide>& slide,
                                         std::optional<QString> name, UndoManager* undo)
{
    emit card->willChange();
    setWithUndo(slide, &Slide::backgroundImageFilename, std::move(name), undo);
}

void ScriptCardEdits::setContentImage(const std::shared_ptr<Card>& card, const std::shared_ptr<Slide>& slide,
                                      std::optional<QString> name, UndoManager* undo)
{
    emit card->willChange();
    setWithUndo(slide, &Slide::imageFilename, std::move(name), undo);
}

void ScriptCardEdits::setAbsoluteMediaURL(const std::shared_ptr<Card>& card, const std::shared_ptr<Slide>& slide,
                                          std::optional<QUrl> url, UndoManager* undo)
{
    emit card->willChange();
    setWithUndo(slide, &Slide::absoluteMediaURL, std::move(url), undo);
}

void ScriptCardEdits::setBrandingImage(const std::shared_ptr<TarquelleDocConfiguration>& config,
                                       std::optional<QString> name, UndoManager* undo)
{
    setWithUndo(config, &TarquelleDocConfiguration::brandingImage, std::move(name), undo);
}

void ScriptCardEdits::setCards(Script& script, CardList cards, UndoManager* undo)
{
    Script::CardList old = script.cards();
    script.setCards(std::move(cards));
    registerListUndo(script, std::move(old), undo);
}

} // namespace vantle
