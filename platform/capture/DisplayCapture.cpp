/*
 * Clips an area to its display, shifts it to root coordinates and reads it into one reused image.
 */
#include "platform/capture/DisplayCapture.h"

namespace vantle {

DisplayCapture::DisplayCapture(XcbConnection& connection, DisplayInfo display)
    : connection_(connection), display_(display), shm_(connection)
{
}

QImage DisplayCapture::grab(const QRect& area, QString* error)
{
    // Clipping comes before the shift: on a display at 1920,0, x 10 reads root x 1930.
    const QRect clipped = area.intersected(QRect(QPoint(0, 0), display_.frame.size()));
    if (!shm_.read(connection_.root(), clipped.translated(display_.frame.topLeft()), error)) return {};
    return shm_.image();
}

} // namespace vantle
