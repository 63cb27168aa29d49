// The pointer's current image and place through XFixes, drawn onto captured frames
// (capture through the root or a pixmap never shows the cursor itself). Private to
// this library.
#pragma once

#include "platform/capture/XcbConnection.h"

#include <QImage>
#include <QPoint>

class QPainter;

namespace vantle {

class CursorCapture {
public:
    explicit CursorCapture(XcbConnection& connection);

    // Asks the server for the cursor; false when it cannot say.
    bool update();
    // The cursor's image with its hot spot already taken off: drawn at `topLeft()`, in
    // X screen coordinates.
    const QImage& image() const { return image_; }
    QPoint topLeft() const { return topLeft_; }

private:
    XcbConnection& connection_;
    QImage image_;
    QPoint topLeft_;
    std::uint32_t serial_ = 0;
};

} // namespace vantle
