// The edit zone's add button: a "plus" lozenge whose popover lists the add-content items
// for the card and, under "Slide Content", the buttons that insert a slide line into the
// card's text. The popover closes once an item has acted. Each card keeps its add-content
// menu for the button's life, so the undo steps the menu registered stay valid.
#pragma once

#include "app/editor/cards/PopoverLozengeButton.h"
#include "app/editor/window/EditedCard.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace vantle {

class AddContentMenu;
class Card;
class MediaIngestion;
class TarquelleDoc;
class UndoManager;

class CardAddButton : public PopoverLozengeButton {
    Q_OBJECT
public:
    CardAddButton(std::shared_ptr<TarquelleDoc> doc, UndoManager* undoManager,
                  std::function<std::optional<EditedCard>()> editedCard, QWidget* parent = nullptr);

    void setCard(std::shared_ptr<Card> card);
    AddContentMenu* contentMenu() const;

protected:
    void fillPopover(LozengePopover& popover) override;

private:
    std::shared_ptr<TarquelleDoc> doc_;
    UndoManager* undoManager_;
    std::function<std::optional<EditedCard>()> editedCard_;
    std::shared_ptr<Card> card_;
    std::shared_ptr<MediaIngestion> ingestion_;
    QHash<QString, QPointer<AddContentMenu>> menus_;
};

} // namespace vantle
