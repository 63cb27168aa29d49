// One sample of a screen capture: its time and, unless the sample is idle (nothing new
// to show), the captured picture.
#pragma once

#include "platform/core/MediaTime.h"
#include "platform/media/PixelBuffer.h"

namespace vantle {

struct ScreenSample {
    std::shared_ptr<PixelBuffer> imageBuffer;   // BGRA; nothing for an idle sample
    MediaTime presentationTime;
};

} // namespace vantle
