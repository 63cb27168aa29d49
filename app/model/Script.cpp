/*
 * Holds a script's ordered card list and settings, reads and writes them as JSON, and edits the
 * list with undo. Edits go through setCards, which assigns the published list and then recomputes
 * hasSlides_ from it; fromJson instead fills the members silently and derives hasSlides_ itself.
 * Lists hold shared pointers, so undoing a list change brings back the same card objects but not
 * earlier contents of those cards. The current card is kept as an id rather than a position, so it
 * survives reordering but may match no card, and lookups then return nothing.
 */
#include "app/model/Script.h"

#include "app/model/Keystroke.h"
#include "platform/core/Defaults.h"
#include "platform/core/JsonParallel.h"
#include "platform/core/ParallelWork.h"
#include "platform/core/UndoManager.h"

#include <QPointer>
#include <QThread>

#include <algorithm>
#include <set>

namespace vantle {

namespace {

Script::CardList decodeCardList(const Json& json, const char* key)
{
    const Json& list = json::require(json, key);
    if (!list.is_array()) throw CodingError(std::string("\"") + key + "\" is not a list");
    const auto& elements = list.get_ref<const Json::array_t&>();
    // Sized before the parallel loop so that each index writes only its own slot: no lock is
    // needed, and the cards keep the order of the JSON whichever finishes first.
    Script::CardList cards(elements.size());
    // Reading a card only reads its JSON, so the cards of a long script are read side by
    // side; what a helper makes belongs to this thread.
    QThread* home = QThread::currentThread();
    parallel::forEachIndex(elements.size(), [&](size_t i) {
        ObservableObject::MadeForThread madeForHome(home);
        cards[i] = Card::fromJson(elements[i]);
    });
    return cards;
}

// A list of strings, or nothing when any element is not one.
std::optional<QStringList> stringList(const Json& json, const char* key)
{
    const Json* list = json::find(json, key);
    if (!list || !list->is_array()) return std::nullopt;
    QStringList result;
    for (const Json& element : *list) {
        // One element of another type rejects the whole list, so the caller keeps its default
        // instead of a partly read list.
        if (!element.is_string()) return std::nullopt;
        result.append(json::toQString(element));
    }
    return result;
}

Json stringListJson(const QStringList& list)
{
    Json out = Json::array();
    for (const QString& s : list) out.push_back(s);
    return out;
}

} // namespace

const QString Script::defaultProductionSoftwareKey = QStringLiteral("default-production-software");

ProductionSoftware Script::defaultProductionSoftware()
{
    const QString raw = Defaults::standard().stringValue(defaultProductionSoftwareKey);
    // A setting that is unset or holds an unknown text falls back to ecammLive.
    return productionSoftwareFromRawValue(raw).value_or(ProductionSoftware::ecammLive);
}

void Script::setDefaultProductionSoftware(ProductionSoftware software)
{
    Defaults::standard().setValue(defaultProductionSoftwareKey, vantle::toJson(software));
}

QStringList Script::defaultKeyCommandOptions()
{
    QStringList options;
    for (int digit = 1; digit <= 9; ++digit) options.append(Keystroke{QString::number(digit), Qt::ControlModifier}.text());
    return options;
}

Script::Script(CardList cards, std::optional<TarquelleInfo> info)
{
    // The parameter hides the member of the same name, hence this->.
    if (info) this->info = std::move(*info);
    setCards(std::move(cards));
    // Only read: writing the value just read back would store a default the user never chose.
    productionSoftware_ = defaultProductionSoftware();
}

std::shared_ptr<Script> Script::fromJson(const Json& json)
{
    if (!json.is_object()) throw CodingError("script is not an object");
    auto script = std::make_shared<Script>();
    // The constructor has just taken the user's default. Starting from a fixed value instead makes
    // a document that names no software read the same under every user's settings.
    script->productionSoftware_.setSilently(ProductionSoftware::ecammLive);

    script->info.setSilently(TarquelleInfo::fromJson(json::require(json, "info")));

    CardList cards;
    try {
        cards = decodeCardList(json, "cards");
    } catch (const std::exception&) {
        // Older documents name the list "segments"; its error is the one worth reporting.
        try {
            cards = decodeCardList(json, "segments");
        } catch (const CodingError&) {
            throw;
        } catch (const std::exception& e) {
            // Any other exception type is rewrapped, so a caller has to catch only CodingError
            // when the card list cannot be read.
            throw CodingError(e.what());
        }
    }
    script->cards_.setSilently(std::move(cards));
    // Since setCards was bypassed, hasSlides_ has to be derived here, or it would stay false for a
    // script with slides.
    script->hasSlides_.setSilently(std::any_of(script->cards().begin(), script->cards().end(),
                                               [](const auto& card) { return card->slide.get() != nullptr; }));

    if (auto options = stringList(json, "keyCommandOptions")) script->keyCommandOptions.setSilently(*options);

    // A software named in the document wins. Failing that, a single card with an OBS scene name
    // implies obsStudio. With neither, ecammLive stays and the flag stays false, so adopting the
    // default later does nothing.
    if (auto software = json::optional(json, "productionSoftware", productionSoftwareFromJson)) {
        script->productionSoftware_.setSilently(*software);
        script->productionSoftwareFromDocument_ = true;
    } else if (std::any_of(script->cards().begin(), script->cards().end(),
                           [](const auto& card) { return card->obsSceneName.get().has_value(); })) {
        script->productionSoftware_.setSilently(ProductionSoftware::obsStudio);
        script->productionSoftwareFromDocument_ = true;
    }

    if (auto names = stringList(json, "knownSourceNames")) script->knownSourceNames.setSilently(*names);
    script->productionSoftwareDocumentId.setSilently(
        json::optional(json, "productionSoftwareDocumentId", json::toQString));
    return script;
}

Json Script::toJson() const
{
    // Six is the largest number of keys written below; the document id is left out when unset. The
    // current card and hasSlides_ are not stored.
    Json out = json::reservedObject(6);
    json::append(out, "productionSoftware", vantle::toJson(productionSoftware()));
    json::append(out, "info", info->toJson());
    Json list = Json::array();
    // Writing a card only reads it, so the cards of a long script are written side by side.
    json::fillList(list.get_ref<Json::array_t&>(), cards().size(), [&](size_t i) { return cards()[i]->toJson(); });
    json::append(out, "cards", std::move(list));
    json::append(out, "keyCommandOptions", stringListJson(keyCommandOptions.get()));
    json::append(out, "knownSourceNames", stringListJson(knownSourceNames.get()));
    if (productionSoftwareDocumentId.get()) json::append(out, "productionSoftwareDocumentId", *productionSoftwareDocumentId.get());
    return out;
}

void Script::adoptProductionSoftwareAsDefault() const
{
    if (productionSoftwareFromDocument_) setDefaultProductionSoftware(productionSoftware());
}

void Script::setProductionSoftware(ProductionSoftware software)
{
    productionSoftware_ = software;
    setDefaultProductionSoftware(software);
}

void Script::sinkProductionSoftware(QObject* context, Published<ProductionSoftware>::Sink fn)
{
    productionSoftware_.sink(context, std::move(fn));
}

void Script::setCards(CardList cards)
{
    cards_ = std::move(cards);
    updateHasSlides();
}

void Script::modifyCards(const std::function<void(CardList&)>& change)
{
    // The change works on a copy that is assigned once at the end, so observers never see a
    // half-edited list, and a change that throws leaves the script as it was.
    CardList cards = cards_.get();
    change(cards);
    setCards(std::move(cards));
}

void Script::sinkCards(QObject* context, Published<CardList>::Sink fn) { cards_.sink(context, std::move(fn)); }

void Script::sinkHasSlides(QObject* context, Published<bool>::Sink fn) { hasSlides_.sink(context, std::move(fn)); }

void Script::updateHasSlides()
{
    hasSlides_ = std::any_of(cards().begin(), cards().end(), [](const auto& card) { return card->slide.get() != nullptr; });
}

std::optional<int> Script::currentCardIndex() const
{
    // An id that no longer matches a card gives nothing, the same as no selection.
    if (!currentCardId.get()) return std::nullopt;
    const auto& list = cards();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->id() == *currentCardId.get()) return int(i);
    return std::nullopt;
}

std::shared_ptr<Card> Script::card(int offset, const Card& from) const
{
    const auto& list = cards();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& card) { return from.hasSameID(card.get()); });
    if (it == list.end()) return nullptr;
    const qint64 i = it - list.begin();
    // Added in 64 bits so that a very large offset cannot overflow. With three cards, offset 5
    // from index 1 clamps to index 2, the last card; offset 1 from index 2 also clamps to 2, which
    // is the start itself, so nothing is returned.
    const qint64 target = std::clamp<qint64>(i + qint64(offset), 0, qint64(list.size()) - 1);
    if (target == i) return nullptr;
    return list[size_t(target)];
}

void Script::selectCard(const std::optional<QUuid>& id)
{
    if (id == currentCardId.get()) return;
    currentCardId = id;
    emit willChange();
    emit changed();
}

void Script::deleteCard(const Card& card, UndoManager* undoManager)
{
    if (!undoManager) return;
    const QUuid id = card.id();
    const auto& list = cards();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c->id() == id; });
    if (it == list.end()) return;
    const size_t index = size_t(it - list.begin());
    const bool wasCurrent = currentCardId.get() == id;
    // Keeps the card alive once the list lets go of it: the undo step inserts this same object
    // again, and `card` may refer to it.
    const std::shared_ptr<Card> removed = *it;

    modifyCards([index](CardList& cards) { cards.erase(cards.begin() + qsizetype(index)); });

    QPointer<Script> self(this);
    // Undo inserts the card at its old index and registers the redo, which is a fresh deleteCard
    // and so registers the next undo in turn. Undo does not select the card again.
    undoManager->registerUndo([self, removed, index, undoManager] {
        if (!self) return;
        // Changes made without undo since may have shortened the list.
        self->modifyCards([&](CardList& cards) {
            cards.insert(cards.begin() + qsizetype(std::min(index, cards.size())), removed);
        });
        undoManager->registerUndo([self, removed, undoManager] {
            if (self) self->deleteCard(*removed, undoManager);
        });
    });

    // The selection stays at the same position, which now holds the following card. Deleting
    // current B from A, B, C selects C at index 1; deleting current C finds index 2 past the end
    // and selects B, now the last.
    if (wasCurrent) {
        const auto& now = cards();
        if (now.empty())
            selectCard(std::nullopt);
        else if (index >= now.size())
            selectCard(now.back()->id());
        else
            selectCard(now[index]->id());
    }
}

std::optional<QString> Script::cameraSourceName(const Card& card) const
{
    const auto& list = cards();
    if (list.empty()) return std::nullopt;
    // Starting from an empty string separates two results: a card with no source set at or before
    // it yields an empty string, while a card outside the script yields nothing. With sources
    // "Wide", none, "Close", the second card gets "Wide" and the third "Close".
    QString result = list.front()->cameraSourceName.get().value_or(QString());
    for (const auto& c : list) {
        if (c->cameraSourceName.get()) result = *c->cameraSourceName.get();
        if (c->id() == card.id()) return result;
    }
    return std::nullopt;
}

QString Script::fullText() const
{
    QStringList texts;
    for (const auto& card : cards()) texts.append(card->markdownText());
    return texts.join(QStringLiteral("\n\n"));
}

// Renames the incoming card objects in place, so call it before inserting them. If the script uses
// id X and the incoming cards have X, Y, Y, the first and third get new ids and the second keeps
// Y.
void Script::makeIdsUnique(const CardList& incoming) const
{
    std::set<QUuid> used;
    for (const auto& card : cards()) used.insert(card->id());
    for (const auto& card : incoming) {
        // A card object already in this script cannot be renamed without renaming the
        // script's own card.
        if (std::find(cards().begin(), cards().end(), card) != cards().end()) continue;
        while (used.count(card->id())) card->setId(QUuid::createUuid());
        used.insert(card->id());
    }
}

} // namespace vantle

namespace vantle {

namespace {

std::shared_ptr<Card> blankCard()
{
    return std::make_shared<Card>(QString(), std::make_shared<Slide>());
}

// Skips null entries, and returns the given list's own end when nothing matches, so compare the
// result only with that same list.
Script::CardList::const_iterator findById(const Script::CardList& cards, const QUuid& id)
{
    return std::find_if(cards.begin(), cards.end(), [&](const auto& c) { return c && c->id() == id; });
}

} // namespace

std::shared_ptr<Card> Script::insertNewCard(const Card* after)
{
    auto card = blankCard();
    modifyCards([&](CardList& cards) {
        // Looked up in the copy being edited, because an iterator into the script's own list could
        // not be used to insert here.
        auto it = after ? findById(cards, after->id()) : cards.end();
        cards.insert(it == cards.end() ? cards.end() : it + 1, card);
    });
    return card;
}

std::shared_ptr<Card> Script::insertNewCardBefore(const Card& before)
{
    // Checked first so that a missing card leaves the list unassigned and publishes nothing; the
    // second lookup, in the copy, then finds its card.
    if (findById(cards(), before.id()) == cards().end()) return nullptr;
    auto card = blankCard();
    modifyCards([&](CardList& cards) { cards.insert(findById(cards, before.id()), card); });
    return card;
}

// The redo runs `change` anew rather than restoring a saved list, so it must be repeatable, and
// whatever it captures must stay valid as long as the undo step exists.
void Script::changeCardsWithUndo(UndoManager* undoManager, std::function<void()> change)
{
    if (undoManager) {
        QPointer<Script> self(this);
        QPointer<UndoManager> manager(undoManager);
        // Registered before the change runs, so that `before` captures the untouched list.
        undoManager->registerUndo([self, manager, before = cards(), change] {
            if (!self) return;
            self->setCards(before);
            if (manager)
                manager->registerUndo([self, manager, change] {
                    if (self) self->changeCardsWithUndo(manager, change);
                });
        });
    }
    change();
}

void Script::replaceCardsRegisteringUndo(CardList cards, UndoManager* undoManager)
{
    // Copied before setCards replaces the list. Undo calls this method again with the copy, and
    // that call saves the list it replaces, so undo and redo swap the same two lists back and
    // forth.
    CardList now = this->cards();
    setCards(std::move(cards));
    if (!undoManager) return;
    QPointer<Script> self(this);
    QPointer<UndoManager> manager(undoManager);
    undoManager->registerUndo([self, manager, now] {
        if (self) self->replaceCardsRegisteringUndo(now, manager);
    });
}

std::shared_ptr<Card> Script::findCurrentCard(const CardList& cards) const
{
    // The list passed in need not be the script's own; a current id with no match in it gives
    // null.
    const auto& id = currentCardId.get();
    if (!id) return nullptr;
    auto it = findById(cards, *id);
    return it == cards.end() ? nullptr : *it;
}

std::optional<int> Script::firstIndexOfId(const CardList& cards, const Card* card)
{
    if (!card) return std::nullopt;
    auto it = findById(cards, card->id());
    if (it == cards.end()) return std::nullopt;
    return int(it - cards.begin());
}

} // namespace vantle
