#include "app/editor/cards/CardTriggersGroup.h"

#include "app/editor/cards/LozengeButton.h"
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

CardTriggersGroup::CardTriggersGroup(std::shared_ptr<Card> card, QWidget* parent)
    : QWidget(parent), card_(std::move(card)), column_(new QVBoxLayout(this))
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
    for (const Trigger& trigger : card_->triggers.get().value_or(Card::TriggerList{}))
        if (const auto triggerable = trigger.triggerable())
            column_->addWidget(new TriggerLozenge(*triggerable, this), 0, Qt::AlignRight);
    updateGeometry();
}

QList<LozengeButton*> CardTriggersGroup::lozenges() const { return findChildren<LozengeButton*>(); }

void CardTriggersGroup::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    editing_ = !editing_;
    emit editingChanged(editing_);
}

} // namespace vantle
