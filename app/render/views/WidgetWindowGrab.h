// Takes pictures of the program's widget windows for the renderer, as Qt draws them.
#pragma once

#include "app/render/WindowGrab.h"

namespace vantle {

class WidgetWindowGrab final : public WindowGrab {
public:
    QImage picture(QObject* window) override;
};

} // namespace vantle
