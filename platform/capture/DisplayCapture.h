// Reads a display's pixels from the root window through MIT-SHM. Private to this
// library (CaptureStream drives it).
#pragma once

#include "platform/capture/DisplayInfo.h"
#include "platform/capture/ShmImage.h"

namespace vantle {

class DisplayCapture {
public:
    DisplayCapture(XcbConnection& connection, DisplayInfo display);

    const DisplayInfo& display() const { return display_; }
    // Reads `area`, in the display's own coordinates and clipped to it; a null image with
    // the reason in `error` on failure. The image stays valid until the next grab.
    QImage grab(const QRect& area, QString* error);

private:
    XcbConnection& connection_;
    DisplayInfo display_;
    ShmImage shm_;
};

} // namespace vantle
