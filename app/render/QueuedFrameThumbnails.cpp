/*
 * Paints scaled-down copies of the queued frames straight into the picture's own pixels, with each
 * frame's queue index deciding its place.
 */
#include "app/render/QueuedFrameThumbnails.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace vantle {

QRect QueuedFrameThumbnails::placement(int index, QSize frame, int pictureHeight)
{
    const QSize size(int(std::lround(frame.width() * scale)), int(std::lround(frame.height() * scale)));
    // 10 px from the left, its bottom 130 + 200 · index px above the picture's bottom.
    const int bottom = pictureHeight - (130 + 200 * index);
    // For a 1920 x 1080 frame and picture, index 0 is 576 x 324 with its top at 626, and index 1
    // has its top at 426.
    return {QPoint(10, bottom - size.height()), size};
}

void QueuedFrameThumbnails::draw(PixelBuffer& picture, const std::vector<PixelBufferRef>& queued)
{
    if (picture.format() != PixelFormat::BGRA || queued.empty())
        return;
    QImage target = picture.imageView();   // shares the picture's memory
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    int index = 0;
    for (const PixelBufferRef& frame : queued) {
        // A null entry still uses up its index, so the frames after it keep their places.
        if (!frame) {
            ++index;
            continue;
        }
        const QRect place = placement(index++, QSize(frame->width(), frame->height()), picture.height());
        painter.drawImage(place, frame->format() == PixelFormat::BGRA ? frame->imageView() : frame->toImage());
    }
}

} // namespace vantle
