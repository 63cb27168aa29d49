// How the renderer takes a picture of one of the program's windows: demo mode shows the
// document window inside the scene. The views install the real one at start-up; until
// then the stand-in takes no picture. Main thread.
#pragma once

#include "platform/core/SharedService.h"

#include <QImage>

class QObject;

namespace vantle {

class WindowGrab : public SharedService<WindowGrab> {
public:
    virtual ~WindowGrab() = default;

    // The picture of the whole window, top level and all, that `window` is part of; a
    // null image when it is no window of ours.
    virtual QImage picture(QObject* window) = 0;
};

template <>
std::unique_ptr<WindowGrab> SharedService<WindowGrab>::makeStandIn();

} // namespace vantle
