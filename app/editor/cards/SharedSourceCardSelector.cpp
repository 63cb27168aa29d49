/*
 * Shows the card's shared source on the button and puts a capture panel for the same card into the
 * popover. The text is set only by refresh, which the constructor calls once and the owner must
 * call again after the card changes.
 */
#include "app/editor/cards/SharedSourceCardSelector.h"

#include "app/editor/cards/LozengePopover.h"
#include "app/editor/window/ScreenCapturePanel.h"
#include "app/model/Card.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/sources/ScreenCapture.h"

#include <QVBoxLayout>

namespace vantle {

SharedSourceCardSelector::SharedSourceCardSelector(std::shared_ptr<Card> card, UndoManager* undoManager,
                                                   QWidget* parent)
    : PopoverLozengeButton(QString(), "rectangle.on.rectangle", parent), card_(std::move(card)),
      undoManager_(undoManager)
{
    setElideMode(Qt::ElideMiddle);
    refresh();
}

void SharedSourceCardSelector::refresh()
{
    const QString name = card_->sharedSourceName.get().value_or(QString());
    // With no capture state installed, or one of another type, the cast gives null and the stored
    // name is shown unresolved. A card without a source shows empty text.
    auto* capture = dynamic_cast<ScreenCapture*>(ScreenCaptureState::installed());
    const QString shown = capture ? capture->resolvedCaptureName(name) : name;
    setText(shown);
    setToolTip(shown);
    updateGeometry();
}

void SharedSourceCardSelector::fillPopover(LozengePopover& popover)
{
    popover.content()->addWidget(new ScreenCapturePanel(card_, undoManager_, &popover));
}

} // namespace vantle
