/*
 * Sets up a tool button from the constructor's arguments: a highlighted one keeps its frame drawn
 * without the pointer over it, and an empty action is never connected.
 */
#include "app/link/views/ToolbarButton.h"

namespace vantle {

ToolbarButton::ToolbarButton(const QString& title, const QIcon& image, bool highlighted, int imageSize,
                             std::function<void()> action, QWidget* parent)
    : QToolButton(parent), highlighted_(highlighted)
{
    setText(title);
    setIcon(image);
    setIconSize(QSize(imageSize, imageSize));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(!highlighted);
    setCheckable(false);
    if (action) connect(this, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
}

} // namespace vantle
