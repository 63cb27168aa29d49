// The camera-extension debugging aid that shows the main camera's backlog in the program
// picture: each frame still waiting in the camera's queue is drawn at three tenths of its
// size, stacked up the left edge from the bottom (the first 10 px in and 130 px up, the
// next 200 px above it, and so on), each over the ones before it.
#pragma once

#include "platform/media/PixelBuffer.h"

#include <QRect>

#include <vector>

namespace vantle {

class QueuedFrameThumbnails {
public:
    static constexpr double scale = 0.3;

    // Where the thumbnail of queued frame `index` (of `frame`'s size) lies in a picture
    // `pictureHeight` rows high, in image coordinates (origin at the top left).
    static QRect placement(int index, QSize frame, int pictureHeight);
    // Draws the thumbnails into the BGRA `picture`; other pictures are left as they are.
    static void draw(PixelBuffer& picture, const std::vector<PixelBufferRef>& queued);
};

} // namespace vantle
