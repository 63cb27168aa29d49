/*
 * Grabs the top-level window around a given widget; other objects, and null, give a null image.
 */
#include "app/render/views/WidgetWindowGrab.h"

#include <QWidget>

namespace vantle {

QImage WidgetWindowGrab::picture(QObject* window)
{
    auto* widget = qobject_cast<QWidget*>(window);
    return widget ? widget->window()->grab().toImage() : QImage();
}

} // namespace vantle
