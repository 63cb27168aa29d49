#include "app/render/WindowGrab.h"

namespace vantle {

namespace {

WindowGrab::Grabber& grabber()
{
    static WindowGrab::Grabber installed;
    return installed;
}

} // namespace

void WindowGrab::install(Grabber newGrabber) { grabber() = std::move(newGrabber); }

QImage WindowGrab::of(QObject* window) { return window && grabber() ? grabber()(window) : QImage(); }

} // namespace vantle
