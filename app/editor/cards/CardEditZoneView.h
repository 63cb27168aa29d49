// The edit zone of a card row: the column of lozenges at the top right of a card's text
// that shows what the card carries besides its text. The card list's rows host it through
// CardEditorViewMakers; rows are recycled, so setCard() rebinds the zone. Main thread.
#pragma once

#include "app/editor/window/EditedCard.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace vantle {

class Card;

class CardEditZoneView : public QWidget {
public:
    using QWidget::QWidget;
    virtual void setCard(std::shared_ptr<Card> card) = 0;
    // The row's card with its text selection, for controls that insert into the text.
    void setEditedCardSource(std::function<EditedCard()> source) { editedCard_ = std::move(source); }

protected:
    std::function<EditedCard()> editedCard_;
};

} // namespace vantle
