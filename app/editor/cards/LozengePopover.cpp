/*
 * Shows an anchored pop-up frame with a padded column for the caller's widgets, and emits closed()
 * whenever it is hidden.
 */
#include "app/editor/cards/LozengePopover.h"

#include "app/shell/views/WindowPlacement.h"

#include <QGuiApplication>
#include <QVBoxLayout>

namespace vantle {

LozengePopover::LozengePopover(QWidget* anchor)
    : QFrame(anchor, Qt::Popup), anchor_(anchor), content_(new QVBoxLayout(this))
{
    setFrameShape(QFrame::StyledPanel);
    // Closing only hides the frame; it lives on as a child of its anchor.
    setAttribute(Qt::WA_DeleteOnClose, false);
    content_->setContentsMargins(12, 12, 12, 12);
}

void LozengePopover::open()
{
    WindowPlacement::showPopover(this, anchor_);
}

void LozengePopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    emit closed();
}

} // namespace vantle
