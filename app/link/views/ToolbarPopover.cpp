/*
 * Shows or hides a pop-up frame by its present visibility; without an anchor it is shown with no
 * placement asked for.
 */
#include "app/link/views/ToolbarPopover.h"

#include "app/shell/views/WindowPlacement.h"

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
    if (anchor_)
        WindowPlacement::showPopover(this, anchor_);
    else
        show();
}

} // namespace vantle
