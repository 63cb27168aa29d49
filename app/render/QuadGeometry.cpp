/*
 * Turns a pixel rectangle into clip-space corners and matching texture coordinates, paired index
 * by index for one triangle strip.
 */
#include "app/render/QuadGeometry.h"

namespace vantle {

// `size` is a divisor, so neither side may be zero. In 1920 x 1080, a 960 x 540 rectangle at (960,
// 0) gives x from 0 to 1 and y from 1 down to 0.
QuadVertices quadVertices(const QSizeF& size, const QRectF& rect)
{
    const double w = size.width();
    const double h = size.height();
    const float x0 = float(2 * rect.left() / w - 1);
    const float x1 = float(2 * rect.right() / w - 1);
    const float yTop = float(2 * (1 - rect.top() / h) - 1);
    const float yBottom = float(2 * (1 - rect.bottom() / h) - 1);
    return {QVector4D(x0, yTop, 0, 1), QVector4D(x1, yTop, 0, 1), QVector4D(x0, yBottom, 0, 1),
            QVector4D(x1, yBottom, 0, 1)};
}

// The rectangle of the example above gives u from 0.5 to 1 and v from 0 to 0.5.
QuadTextureCoordinates quadTextureCoordinates(const QSizeF& size, const QRectF& rect)
{
    const double w = size.width();
    const double h = size.height();
    const float u0 = float(rect.left() / w);
    const float u1 = float(rect.right() / w);
    const float v0 = float(rect.top() / h);
    const float v1 = float(rect.bottom() / h);
    return {QVector2D(u0, v0), QVector2D(u1, v0), QVector2D(u0, v1), QVector2D(u1, v1)};
}

} // namespace vantle
