// How the renderer takes a picture of one of the program's windows: demo mode shows the
// document window inside the scene. The views install the grabber at start-up; until
// then no picture is taken. Main thread.
#pragma once

#include <QImage>

#include <functional>

class QObject;

namespace vantle {

class WindowGrab {
public:
    // The window's picture, top level and all, for any object inside it; a null image
    // when it is no window of ours.
    using Grabber = std::function<QImage(QObject* window)>;
    static void install(Grabber grabber);
    static QImage of(QObject* window);
};

} // namespace vantle
