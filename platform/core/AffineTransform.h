// A 2-D affine transform, stored as the array [a, b, c, d, tx, ty].
#pragma once

#include "platform/core/JsonFwd.h"

namespace vantle {

struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform rotation(double radians);

    bool isIdentity() const { return *this == AffineTransform{}; }
    // this then other (points are transformed by this first).
    AffineTransform concatenating(const AffineTransform& other) const;
    AffineTransform inverted() const;
    void apply(double x, double y, double& ox, double& oy) const;

    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;

    Json toJson() const;
    static AffineTransform fromJson(const Json& json);   // throws CodingError
};

} // namespace vantle
