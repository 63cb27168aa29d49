#include "app/editor/cards/LozengePopover.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace vantle {

LozengePopover::LozengePopover(QWidget* anchor)
    : QFrame(anchor, Qt::Popup), anchor_(anchor), content_(new QVBoxLayout(this))
{
    setFrameShape(QFrame::StyledPanel);
    setAttribute(Qt::WA_DeleteOnClose, false);
    content_->setContentsMargins(12, 12, 12, 12);
}

void LozengePopover::open()
{
    adjustSize();
    QPoint at = anchor_->mapToGlobal(QPoint((anchor_->width() - width()) / 2, anchor_->height()));
    if (const QScreen* screen = anchor_->screen()) {
        const QRect area = screen->availableGeometry();
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(at);
    show();
}

void LozengePopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    emit closed();
}

} // namespace vantle
