#include "app/editor/cards/CardTriggersGroup.h"

#include "app/editor/cards/LozengeButton.h"
#include "app/editor/cards/LozengePopover.h"
#include "app/editor/inspector/KeystrokeView.h"
#include "app/editor/inspector/TriggersListEditor.h"
#include "app/model/Card.h"
#include "app/model/Triggerable.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace vantle {

namespace {

// A title shortened in the middle keeps the start and the end of a long address visible.
class TriggerLozenge : public LozengeButton {
public:
    TriggerLozenge(const Triggerable& trigger, QWidget* parent) : LozengeButton(parent)
    {
        setSymbolName(trigger.systemImageName());
        setText(trigger.title());
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setToolTip(trigger.title());
        setElideMode(Qt::ElideMiddle);
    }
};

} // namespace

CardTriggersGroup::CardTriggersGroup(std::shared_ptr<Card> card, UndoManager* undoManager, QWidget* parent)
    : QWidget(parent), card_(std::move(card)), undoManager_(undoManager), column_(new QVBoxLayout(this))
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(2);
    column_->setAlignment(Qt::AlignTop | Qt::AlignRight);
    setCursor(Qt::PointingHandCursor);
    refresh();
}

void CardTriggersGroup::refresh()
{
    while (QLayoutItem* item = column_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Trigger& trigger : card_->triggers.get().value_or(Card::TriggerList{})) {
        const auto triggerable = trigger.triggerable();
        if (!triggerable) continue;
        QWidget* chip = nullptr;
        if (const auto keystroke = trigger.keystroke()) {
            // Its clicks fall through to the group; pointing at it looks the application up again.
            chip = new KeystrokeView(keystroke, this);
            chip->setCursor(Qt::PointingHandCursor);
        } else {
            chip = new TriggerLozenge(*triggerable, this);
        }
        column_->addWidget(chip, 0, Qt::AlignRight);
        // An edit of the trigger itself (in the popover) changes no field of the card.
        connect(triggerable.get(), &ObservableObject::changed, chip, [this] { refresh(); });
    }
    updateGeometry();
}

QList<LozengeButton*> CardTriggersGroup::lozenges() const
{
    return findChildren<LozengeButton*>(QString(), Qt::FindDirectChildrenOnly);
}

QList<KeystrokeView*> CardTriggersGroup::keystrokeViews() const
{
    return findChildren<KeystrokeView*>(QString(), Qt::FindDirectChildrenOnly);
}

void CardTriggersGroup::setEditing(bool editing)
{
    if (editing == editing_) return;
    editing_ = editing;
    if (editing) {
        popover_ = new LozengePopover(this);
        popover_->setMinimumWidth(600);
        popover_->content()->addWidget(new TriggersListEditor(card_, false, undoManager_.data(), popover_));
        connect(popover_, &LozengePopover::closed, this, [this] {
            // Closed by a click outside or Escape: the popover goes once its hiding is over.
            if (popover_) popover_->deleteLater();
            popover_ = nullptr;
            if (editing_) {
                editing_ = false;
                emit editingChanged(false);
            }
        });
        popover_->open();
    } else if (LozengePopover* open = popover_) {
        popover_ = nullptr;
        open->close();
        open->deleteLater();
    }
    emit editingChanged(editing_);
}

void CardTriggersGroup::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    setEditing(!editing_);
}

} // namespace vantle
