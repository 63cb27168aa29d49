/*
 * Draws one picture over another into a new image. composited chooses the canvas size and where
 * each picture goes; when fitting, it takes the placement from fitCentreTransform. That divides by
 * the foreground's size, so empty pictures are turned away first.
 */
#include "app/shell/ImageCompositing.h"

#include <QPainter>

namespace vantle {

QTransform fitCentreTransform(const QSizeF& foreground, const QSizeF& background)
{
    const double sx = background.width() / foreground.width();
    const double sy = background.height() / foreground.height();
    // The smaller ratio keeps the whole foreground inside: 400x300 in 1920x1080 gives 4.8 and 3.6,
    // so s is 3.6, the scaled width 1440, tx 240 and ty 0.
    const double s = sy < sx ? sy : sx;
    // Centred also when one side already matches (s == 1): skipping the move there would
    // leave a foreground of matching width but lower height stuck to one edge.
    const double tx = (background.width() - foreground.width() * s) * 0.5;
    const double ty = (background.height() - foreground.height() * s) * 0.5;
    return QTransform(s, 0, 0, s, tx, ty);
}

QImage composited(const QImage& foreground, const QImage& background, bool fitting)
{
    const auto empty = [](const QImage& image) { return image.isNull() || image.width() <= 0 || image.height() <= 0; };
    if (empty(foreground)) return background;
    if (empty(background)) return foreground;

    QSize size = background.size();
    if (!fitting) size = size.expandedTo(foreground.size());
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and without fitting a wide and a tall picture leave a
    // corner that neither covers.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (fitting) {
        painter.drawImage(0, 0, background);
        painter.setTransform(fitCentreTransform(foreground.size(), background.size()));
        painter.drawImage(0, 0, foreground);
    } else {
        painter.drawImage(0, size.height() - background.height(), background);
        painter.drawImage(0, size.height() - foreground.height(), foreground);
    }
    painter.end();
    return result;
}

} // namespace vantle
