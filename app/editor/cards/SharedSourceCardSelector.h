// The edit zone's lozenge of the source a card shares (a display, a window, an application
// or a device screen), its name shortened in the middle; its popover is the screen
// capture panel, in which the source is changed or removed with undo.
#pragma once

#include "app/editor/cards/PopoverLozengeButton.h"

#include <memory>

namespace vantle {

class Card;
class UndoManager;

class SharedSourceCardSelector : public PopoverLozengeButton {
    Q_OBJECT
public:
    SharedSourceCardSelector(std::shared_ptr<Card> card, UndoManager* undoManager, QWidget* parent = nullptr);

    // Shows the card's source under its resolved name ("default-browser" as the browser).
    void refresh();

protected:
    void fillPopover(LozengePopover& popover) override;

private:
    std::shared_ptr<Card> card_;
    UndoManager* undoManager_;
};

} // namespace vantle
