// The content of a document: the cards in presentation order with the script's info,
// its production software, key-command choices and known source names. It also holds,
// in memory only, the current card: selecting a card is how a presentation moves, since
// every document window observes that id.
#pragma once

#include "app/model/Card.h"
#include "app/model/ProductionSoftware.h"
#include "app/model/TarquelleInfo.h"
#include "platform/core/JsonFwd.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class UndoManager;

class Script : public ObservableObject {
    Q_OBJECT
public:
    using CardList = std::vector<std::shared_ptr<Card>>;

    static const QString defaultProductionSoftwareKey;   // "default-production-software"
    // The production software new scripts start with (a user setting, default ecammLive).
    static ProductionSoftware defaultProductionSoftware();
    static void setDefaultProductionSoftware(ProductionSoftware software);

    explicit Script(CardList cards = {}, std::optional<TarquelleInfo> info = std::nullopt);

    // Reading a script never touches the user's settings: it runs for previews, pasted
    // data and content packs too. The open the user asked for calls
    // adoptProductionSoftwareAsDefault() afterwards.
    static std::shared_ptr<Script> fromJson(const Json& json);   // throws CodingError
    Json toJson() const;

    // Makes this script's production software (as read or inferred) the user's default,
    // when the document named one or implied it; otherwise the setting stays as it is.
    void adoptProductionSoftwareAsDefault() const;

    // --- Published state ---------------------------------------------------------------
    // Assigning it also makes it the user's default.
    ProductionSoftware productionSoftware() const { return productionSoftware_.get(); }
    void setProductionSoftware(ProductionSoftware software);
    void sinkProductionSoftware(QObject* context, Published<ProductionSoftware>::Sink fn);

    Published<TarquelleInfo> info{this, TarquelleInfo::unused()};

    // Every write of the list is followed by updateHasSlides().
    const CardList& cards() const { return cards_.get(); }
    void setCards(CardList cards);
    void modifyCards(const std::function<void(CardList&)>& change);
    void sinkCards(QObject* context, Published<CardList>::Sink fn);

    Published<std::optional<QString>> productionSoftwareDocumentId{this};
    Published<QStringList> knownSourceNames{this};
    Published<QStringList> keyCommandOptions{this, defaultKeyCommandOptions()};

    bool hasSlides() const { return hasSlides_.get(); }
    void sinkHasSlides(QObject* context, Published<bool>::Sink fn);

    // In memory only; change it with selectCard(id).
    Published<std::optional<QUuid>> currentCardId{this};

    static QStringList defaultKeyCommandOptions();   // "⌘1" … "⌘9"

    // --- Operations --------------------------------------------------------------------
    // Assigns hasSlides on every call, so a change is published each time.
    void updateHasSlides();
    std::optional<int> currentCardIndex() const;
    // The card `offset` places from `from`, clamped to the list; nothing when that is
    // `from` itself or `from` is not in the script.
    std::shared_ptr<Card> card(int offset, const Card& from) const;
    void selectCard(const std::optional<QUuid>& id);
    // Removes the card (found by id) with undo; does nothing without an undo manager.
    void deleteCard(const Card& card, UndoManager* undoManager);
    // The camera source in force at a card: the last one set at or before it.
    std::optional<QString> cameraSourceName(const Card& card) const;
    // Each card's plain text, with one empty line between cards.
    QString fullText() const;

    // A blank card (empty text, a fresh slide in the default layout) right after the
    // first card with `after`'s id; at the end when `after` is none or not in the
    // script. Registers no undo and leaves the current card alone.
    std::shared_ptr<Card> insertNewCard(const Card* after);
    // A blank card right before the first card with `before`'s id; nothing (and none
    // returned) when no card has that id.
    std::shared_ptr<Card> insertNewCardBefore(const Card& before);

    // Runs `change` (which edits the card list) as one undoable step: undo puts back the
    // whole list as it was before and registers the redo, which runs `change` again the
    // same way, so undo and redo alternate for as long as the manager keeps them. The
    // script is held weakly; a step outliving it does nothing. Without an undo manager
    // the change simply runs.
    void changeCardsWithUndo(UndoManager* undoManager, std::function<void()> change);
    // Puts `cards` back with undo: the undo restores the list now, and its redo restores
    // `cards` again.
    void replaceCardsRegisteringUndo(CardList cards, UndoManager* undoManager);

    // The first card of `cards` whose id is this script's current card id.
    std::shared_ptr<Card> findCurrentCard(const CardList& cards) const;
    // The index of the first card of `cards` with `card`'s id; none for no card.
    static std::optional<int> firstIndexOfId(const CardList& cards, const Card* card);

    // Gives each incoming card whose id is already used in this script, or by an earlier
    // card of `incoming`, a new random id, so that inserting them keeps ids unique.
    void makeIdsUnique(const CardList& incoming) const;

private:
    Published<ProductionSoftware> productionSoftware_{this, ProductionSoftware::ecammLive};
    Published<CardList> cards_{this};
    Published<bool> hasSlides_{this, false};
    // Whether the decoded document named a production software or implied OBS.
    bool productionSoftwareFromDocument_ = false;
};

} // namespace vantle
