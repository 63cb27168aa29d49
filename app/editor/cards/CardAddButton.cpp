#include "app/editor/cards/CardAddButton.h"

#include "app/editor/cards/LozengePopover.h"
#include "app/editor/window/AddContentMenu.h"
#include "app/editor/window/CardTagsToolbarButtons.h"
#include "app/editor/inspector/MediaIngestion.h"
#include "app/model/Card.h"

#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantle {

CardAddButton::CardAddButton(std::shared_ptr<TarquelleDoc> doc, UndoManager* undoManager,
                             std::function<std::optional<EditedCard>()> editedCard, QWidget* parent)
    : PopoverLozengeButton(QString(), "plus", parent), doc_(std::move(doc)), undoManager_(undoManager),
      editedCard_(std::move(editedCard))
{
    // Where the icon theme has no "plus", the lozenge says it in text.
    if (!showsSymbol()) setText(QStringLiteral("+"));
    setAccessibleName(tr("Add"));
    setToolTip(tr("Add"));
}

void CardAddButton::setCard(std::shared_ptr<Card> card)
{
    setEditing(false);
    card_ = std::move(card);
}

AddContentMenu* CardAddButton::contentMenu() const
{
    return card_ ? menus_.value(card_->id().toString()).data() : nullptr;
}

void CardAddButton::fillPopover(LozengePopover& popover)
{
    if (!card_) return;
    // The menu lives with the button (not the popover): its undo steps refer to it.
    QPointer<AddContentMenu>& menu = menus_[card_->id().toString()];
    auto close = [self = QPointer(this)] {
        // After the item's own work: the popover goes on the next turn of the loop.
        QTimer::singleShot(0, self, [self] {
            if (self) self->setEditing(false);
        });
    };
    if (!menu)
        menu = new AddContentMenu(doc_, card_, Binding<std::shared_ptr<MediaIngestion>>::to(&ingestion_),
                                  Binding<bool>([] { return true; }, [close](bool open) {
                                      if (!open) close();
                                  }),
                                  this);
    menu->rebuild();
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        auto* item = new QToolButton(&popover);
        item->setDefaultAction(action);
        item->setAutoRaise(true);
        item->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        item->setPopupMode(QToolButton::InstantPopup);
        popover.content()->addWidget(item);
    }
    // Without the row's text selection (a zone outside a card row) there is nothing to
    // insert into.
    if (std::optional<EditedCard> edited = editedCard_ ? editedCard_() : std::nullopt) {
        popover.content()->addWidget(new QLabel(tr("Slide Content"), &popover));
        popover.content()->addWidget(new CardTagsToolbarButtons(doc_, *edited, close, undoManager_, &popover));
    }
}

} // namespace vantle
