// The picture the drawing app draws on: the camera frame, scaled uniformly to 1080 rows
// unless it is 1920 x 1080 already; over it the shared content, fitted and centred; over
// that the slide, placed by the shared-content transform (its translation in units of
// the 1920 x 1080 picture, its origin at the bottom left, the slide first moved up by
// 540 - 540·a). Each picture goes into a buffer of the composer's own pool, made again
// whenever the picture's size changes, so that an encoder still reading one picture is
// not drawn over by the next. Render queue.
#pragma once

#include "platform/core/AffineTransform.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/PixelBufferPool.h"

#include <memory>

#include <QTransform>

namespace vantle {

class DrawingReferenceFrame {
public:
    static constexpr int height = 1080;

    struct Layers {
        PixelBufferRef camera;          // none: no picture at all
        PixelBufferRef sharedContent;   // none: left out
        PixelBufferRef slide;           // none: left out
        AffineTransform slideTransform = AffineTransform::identity();
    };

    // The composed picture; none without a camera frame or when no buffer can be had.
    PixelBufferRef compose(const Layers& layers);

    // Where the slide's pixels land in the picture, in the picture's top-down pixels.
    static QTransform slidePlacement(const AffineTransform& transform, double pictureHeight);

private:
    std::unique_ptr<PixelBufferPool> pool_;
};

} // namespace vantle
