/*
 * Turns the pointer's position into two flags, one for being in the zone and one for being near
 * its middle, and paints from them. The event handlers set the flags and ask for a repaint;
 * paintEvent derives its opacities from the flags. A left release inside the zone ends in
 * insertCardBefore, which changes the script through its undoable route.
 */
#include "app/editor/window/AddCardHoverZone.h"

#include "app/editor/window/DeckCardList.h"
#include "app/model/Card.h"
#include "app/model/Script.h"

#include <QMouseEvent>
#include <QPainter>

namespace vantle {

namespace {

constexpr int plusSize = 9;
constexpr int lineInset = 4;

} // namespace

AddCardHoverZone::AddCardHoverZone(DeckCardList& list, QWidget* parent) : QWidget(parent), list_(list)
{
    setFixedHeight(zoneHeight);
    // Without tracking, move events arrive only while a button is held, and hoveringOnLine_ would
    // not follow the pointer.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("Add Card"));
}

void AddCardHoverZone::insertCardBefore()
{
    if (!card_) return;
    Script& script = list_.script();
    if (!Script::firstIndexOfId(script.cards(), card_.get())) return;
    const auto card = card_;
    // The lambda keeps the card alive but holds the script weakly, so it does nothing once the
    // script has gone.
    QPointer<Script> target(&script);
    script.changeCardsWithUndo(list_.undoManager(), [target, card] {
        if (target) target->insertNewCardBefore(*card);
    });
}

void AddCardHoverZone::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    hoveringOnLine_ = true;
    update();
    QWidget::enterEvent(event);
}

void AddCardHoverZone::leaveEvent(QEvent* event)
{
    hovering_ = false;
    hoveringOnLine_ = false;
    update();
    QWidget::leaveEvent(event);
}

void AddCardHoverZone::mouseMoveEvent(QMouseEvent* event)
{
    // The line is the middle of the zone; its rim only shows the dimmed sign.
    const bool onLine = std::abs(event->position().y() - height() / 2.0) <= plusSize / 2.0 + 1;
    // With plusSize 9 and a height of 14 the limit is 5.5 around 7, so y from 1.5 to 12.5 counts
    // as on the line.
    if (onLine != hoveringOnLine_) {
        hoveringOnLine_ = onLine;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void AddCardHoverZone::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the zone inserts nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        insertCardBefore();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void AddCardHoverZone::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(lineOpacity());
    const int y = height() / 2;
    const QColor white(Qt::white);
    // The plus sign, dimmed unless the pointer is on the line itself.
    painter.save();
    // setOpacity replaces the earlier opacity instead of multiplying it, so lineOpacity() is
    // factored in again.
    painter.setOpacity(lineOpacity() * (hoveringOnLine_ ? 1.0 : 0.4));
    painter.setPen(QPen(white, 1.5));
    const int x = lineInset + plusSize / 2;
    painter.drawLine(x - plusSize / 2, y, x + plusSize / 2, y);
    painter.drawLine(x, y - plusSize / 2, x, y + plusSize / 2);
    painter.restore();
    // The rule, all but invisible off the line.
    painter.setOpacity(lineOpacity() * (hoveringOnLine_ ? 1.0 : 0.0001));
    painter.fillRect(QRect(lineInset + plusSize + 6, y, width() - (lineInset + plusSize + 6) - lineInset, 1), white);
}

} // namespace vantle
