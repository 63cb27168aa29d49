/*
 * Shows whether a card is the script's current one and toggles that on a click. The icon, tool tip
 * and accessible name are set only by refresh, so it has to be called again when the script's
 * current card changes.
 */
#include "app/editor/window/CardPlayButton.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/shell/Presentation.h"

#include <QStyle>

namespace vantle {

CardPlayButton::CardPlayButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(this, &QToolButton::clicked, this, &CardPlayButton::press);
    refresh();
}

void CardPlayButton::setCard(Script* script, std::shared_ptr<Card> card)
{
    script_ = script;
    card_ = std::move(card);
    refresh();
}

void CardPlayButton::refresh()
{
    showsStop_ = script_ && card_ && script_->currentCardId.get() == card_->id();
    setIcon(style()->standardIcon(showsStop_ ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
    setToolTip(showsStop_ ? tr("Stop") : tr("Play"));
    setAccessibleName(showsStop_ ? QStringLiteral("stop") : QStringLiteral("play"));
}

void CardPlayButton::press()
{
    if (!script_ || !card_) return;
    Presentation& presentation = Presentation::shared();
    // Asks the script rather than showsStop_, which may be older than the current card.
    if (script_->currentCardId.get() == card_->id()) {
        presentation.finish();
        return;
    }
    // The timer starts only from a standstill; going from one current card to another leaves it
    // running.
    if (!script_->findCurrentCard(script_->cards())) presentation.startTimer();
    script_->selectCard(card_->id());
}

} // namespace vantle
