#include "app/render/views/WidgetWindowGrab.h"

#include "app/render/WindowGrab.h"

#include <QWidget>

namespace vantle {

void WidgetWindowGrab::install()
{
    WindowGrab::install([](QObject* object) {
        auto* widget = qobject_cast<QWidget*>(object);
        return widget ? widget->window()->grab().toImage() : QImage();
    });
}

} // namespace vantle
