// The mathematics of zooming and moving shared content on a preview: a transform in the
// preview's own points that pinches and scroll steps scale about the pointer and drags
// move, written on every change to a bound transform whose translation is measured in
// preview sizes (so the same zoom fits a preview of any size).
#pragma once

#include "app/shell/Binding.h"
#include "platform/core/AffineTransform.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

namespace vantle {

class MagnificationGestureHandler {
public:
    MagnificationGestureHandler(QSizeF size, Binding<AffineTransform> result, Binding<QString> info);

    // The area that translations are measured in; writable.
    QSizeF size;
    // The accumulated transform in preview points.
    AffineTransform viewSpaceTransform = AffineTransform::identity();

    // Scales by `scale` about `point` (preview points), keeping the content under it in
    // place, then writes the result. A factor that is not above 0 changes nothing.
    void zoom(QPointF point, double scale);
    // Moves by `delta` preview points, then writes the result.
    void pan(QPointF delta);
    // Writes viewSpaceTransform with its translation divided by the size (0 where the
    // width or height is 0).
    void updateTransformBinding();
    // Writes a description of both transforms into the information text.
    void updateInfo();

    // The bound form of `transform` for an area of `size`.
    static AffineTransform normalised(const AffineTransform& transform, QSizeF size);

private:
    Binding<AffineTransform> result_;
    Binding<QString> info_;
};

} // namespace vantle
