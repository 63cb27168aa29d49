/*
 * Does the arithmetic and JSON coding of the transform, treating a point as a row vector
 * multiplied from the left.
 */
#include "platform/core/AffineTransform.h"

#include "platform/core/Json.h"

#include <cmath>

namespace vantle {

AffineTransform AffineTransform::rotation(double radians)
{
    const double c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

// Order matters: scale(2, 2) then translation(10, 0) takes x = 1 to 12, while the reverse order
// takes it to 22.
AffineTransform AffineTransform::concatenating(const AffineTransform& o) const
{
    return {a * o.a + b * o.c,       a * o.b + b * o.d,       c * o.a + d * o.c,
            c * o.b + d * o.d,       tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

AffineTransform AffineTransform::inverted() const
{
    const double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return *this;   // singular: returned unchanged
    // For a scale of 2 with tx = 10, det is 4, giving a = 0.5 and tx = -5, which takes 12 back to
    // 1.
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

// The inputs are copies, so a caller may pass the same variables as outputs.
void AffineTransform::apply(double x, double y, double& ox, double& oy) const
{
    ox = a * x + c * y + tx;
    oy = b * x + d * y + ty;
}

Json AffineTransform::toJson() const { return Json::array({a, b, c, d, tx, ty}); }

AffineTransform AffineTransform::fromJson(const Json& j)
{
    if (!j.is_array() || j.size() != 6) throw CodingError("expected a transform of six numbers");
    AffineTransform t;
    double* fields[] = {&t.a, &t.b, &t.c, &t.d, &t.tx, &t.ty};
    for (size_t i = 0; i < 6; ++i) {
        const double v = json::toDouble(j[i]);
        if (!std::isfinite(v)) throw CodingError("transform value is not finite");
        *fields[i] = v;
    }
    return t;
}

} // namespace vantle
