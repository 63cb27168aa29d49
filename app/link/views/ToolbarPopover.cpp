#include "app/link/views/ToolbarPopover.h"

namespace vantle {

ToolbarPopover::ToolbarPopover(QWidget* anchor) : QFrame(anchor, Qt::Popup), anchor_(anchor)
{
    setFrameShape(QFrame::StyledPanel);
}

void ToolbarPopover::toggle()
{
    if (isVisible()) {
        hide();
        return;
    }
    if (anchor_) {
        adjustSize();
        const QPoint below = anchor_->mapToGlobal(QPoint(anchor_->width() / 2, anchor_->height()));
        move(below.x() - width() / 2, below.y());
    }
    show();
}

} // namespace vantle
