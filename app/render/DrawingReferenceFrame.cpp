/*
 * Paints camera, shared content and slide in that order into one pooled buffer, whose size follows
 * the scaled camera frame. A shared content or slide that gives no image is left out, while a
 * missing camera image ends compose() without a picture.
 */
#include "app/render/DrawingReferenceFrame.h"

#include "app/shell/ImageCompositing.h"

#include <QPainter>

#include <cmath>

namespace vantle {

QTransform DrawingReferenceFrame::slidePlacement(const AffineTransform& t, double pictureHeight)
{
    // In bottom-up coordinates: first up by 540 - 540·a, then the transform with its
    // translation scaled to the picture; seen from the top-down pixels of both images.
    const QTransform lift = QTransform::fromTranslate(0, 540 - 540 * t.a);
    // QTransform products apply from left to right, so the lift comes before the scaling: with a =
    // d = 0.5 it is 270 and moves the slide by 135 rows. A positive ty moves the slide down, 0.1
    // by 108 rows.
    const QTransform transform(t.a, t.b, t.c, t.d, t.tx * 1920, t.ty * -1080);
    const QTransform slideUp(1, 0, 0, -1, 0, 1080);
    const QTransform pictureDown(1, 0, 0, -1, 0, pictureHeight);
    return slideUp * lift * transform * pictureDown;
}

PixelBufferRef DrawingReferenceFrame::compose(const Layers& layers)
{
    if (!layers.camera || layers.camera->width() <= 0 || layers.camera->height() <= 0) return nullptr;
    QImage camera = layers.camera->toImage();
    if (camera.isNull()) return nullptr;
    if (camera.size() != QSize(1920, height)) {
        // A 640 x 480 frame becomes 1440 x 1080; an extremely narrow one can round to width 0 and
        // is refused.
        const int width = int(std::lround(double(camera.width()) * height / camera.height()));
        if (width <= 0) return nullptr;
        camera = camera.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const PixelGeometry geometry{PixelFormat::BGRA, camera.width(), camera.height()};
    if (!pool_ || pool_->geometry() != geometry) pool_ = std::make_unique<PixelBufferPool>(geometry, 3, 8);
    const PixelBufferRef buffer = pool_->acquire();
    if (!buffer) return nullptr;

    QImage picture = buffer->imageView();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Source mode overwrites whatever an earlier picture left in a reused buffer, alpha included.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, camera);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (layers.sharedContent) {
        const QImage content = layers.sharedContent->toImage();
        if (!content.isNull()) {
            painter.setTransform(fitCentreTransform(content.size(), picture.size()));
            painter.drawImage(0, 0, content);
        }
    }
    if (layers.slide) {
        const QImage slide = layers.slide->toImage();
        if (!slide.isNull()) {
            // setTransform replaces the shared content's fit instead of adding to it.
            painter.setTransform(slidePlacement(layers.slideTransform, picture.height()));
            painter.drawImage(0, 0, slide);
        }
    }
    painter.end();
    // The picture takes the camera frame's time, whatever the times of the other layers.
    buffer->setPresentationTime(layers.camera->presentationTime());
    return buffer;
}

} // namespace vantle
