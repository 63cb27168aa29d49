/*
 * Keeps one running transform in preview points: zoom and pan each replace it with a new value and
 * then pass it through normalised into the bound result. The information text is written
 * separately by updateInfo, which reads the result back from its binding.
 */
#include "app/shell/MagnificationGestureHandler.h"

#include <cmath>
#include <cstdio>

namespace vantle {

namespace {
QString describe(const AffineTransform& t)
{
    return QStringLiteral("[%1, %2, %3, %4, %5, %6]").arg(t.a).arg(t.b).arg(t.c).arg(t.d).arg(t.tx).arg(t.ty);
}
} // namespace

MagnificationGestureHandler::MagnificationGestureHandler(QSizeF size, Binding<AffineTransform> result,
                                                         Binding<QString> info)
    : size(size), result_(std::move(result)), info_(std::move(info))
{
}

void MagnificationGestureHandler::zoom(QPointF point, double scale)
{
    std::printf("Zoom x %g at (%g, %g)\n", scale, point.x(), point.y());
    std::fflush(stdout);
    // A factor of 0 or less (one large scroll step down) would collapse or mirror the
    // content, and no later step could undo a collapse.
    if (!(scale > 0) || !std::isfinite(scale)) return;
    double x = 0, y = 0;
    // The pointer is mapped back to the content point beneath it: under a plain scale of 2, a
    // pointer at (100, 50) gives (50, 25).
    viewSpaceTransform.inverted().apply(point.x(), point.y(), x, y);
    // The new scale acts in content coordinates, before the existing transform. The content point
    // maps to itself, so the old transform still puts it under the pointer.
    viewSpaceTransform = AffineTransform::translation(-x, -y)
                             .concatenating(AffineTransform::scale(scale, scale))
                             .concatenating(AffineTransform::translation(x, y))
                             .concatenating(viewSpaceTransform);
    updateTransformBinding();
}

void MagnificationGestureHandler::pan(QPointF delta)
{
    // Added after the zoom, so the delta is not multiplied by the current scale.
    viewSpaceTransform = viewSpaceTransform.concatenating(AffineTransform::translation(delta.x(), delta.y()));
    updateTransformBinding();
}

AffineTransform MagnificationGestureHandler::normalised(const AffineTransform& transform, QSizeF size)
{
    // The scale parts carry over unchanged; at a width of 400, a tx of 100 becomes 0.25.
    AffineTransform result = transform;
    // An unset (negative) size counts as none.
    result.tx = size.width() > 0 ? transform.tx / size.width() : 0;
    result.ty = size.height() > 0 ? transform.ty / size.height() : 0;
    return result;
}

void MagnificationGestureHandler::updateTransformBinding() { result_.set(normalised(viewSpaceTransform, size)); }

void MagnificationGestureHandler::updateInfo()
{
    info_.set(QStringLiteral("view ") + describe(viewSpaceTransform) + QStringLiteral(" result ") +
              describe(result_.get()));
}

} // namespace vantle
