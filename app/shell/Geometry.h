// Arithmetic on the two-component geometry values (QPointF, QSizeF) used by rendering and
// gesture code, beyond what Qt provides: componentwise product and quotient, length,
// normalising, angles and interpolation; plus the fixed-layout text of a transform for
// diagnostics. Quotients by zero follow the floating-point rules; nothing is checked.
// (Qt's own division by a number asserts on zero in debug builds; divide by a QPointF
// or QSizeF of equal components to get the floating-point result.)
#pragma once

#include "platform/core/AffineTransform.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <cmath>

namespace vantle {

namespace detail {

template <typename T>
struct TwoComponents;

template <>
struct TwoComponents<QPointF> {
    static double first(const QPointF& v) { return v.x(); }
    static double second(const QPointF& v) { return v.y(); }
    static QPointF make(double x, double y) { return {x, y}; }
};

template <>
struct TwoComponents<QSizeF> {
    static double first(const QSizeF& v) { return v.width(); }
    static double second(const QSizeF& v) { return v.height(); }
    static QSizeF make(double width, double height) { return {width, height}; }
};

} // namespace detail

template <typename T>
concept TwoComponentValue = requires(const T& v) {
    detail::TwoComponents<T>::first(v);
    detail::TwoComponents<T>::make(0.0, 0.0);
};

template <TwoComponentValue T>
T operator*(const T& a, const T& b)
{
    using C = detail::TwoComponents<T>;
    return C::make(C::first(a) * C::first(b), C::second(a) * C::second(b));
}

template <TwoComponentValue T>
T operator/(const T& a, const T& b)
{
    using C = detail::TwoComponents<T>;
    return C::make(C::first(a) / C::first(b), C::second(a) / C::second(b));
}

template <TwoComponentValue T>
T& operator*=(T& a, const T& b)
{
    return a = a * b;
}

template <TwoComponentValue T>
T& operator/=(T& a, const T& b)
{
    return a = a / b;
}

template <TwoComponentValue T>
void offset(T& value, double dx, double dy)
{
    using C = detail::TwoComponents<T>;
    value = C::make(C::first(value) + dx, C::second(value) + dy);
}

template <TwoComponentValue T>
double squaredLength(const T& value)
{
    using C = detail::TwoComponents<T>;
    return C::first(value) * C::first(value) + C::second(value) * C::second(value);
}

template <TwoComponentValue T>
double length(const T& value)
{
    return std::sqrt(squaredLength(value));
}

// (0, 0) for a value of length 0, rather than not-a-number.
template <TwoComponentValue T>
T normalized(const T& value)
{
    using C = detail::TwoComponents<T>;
    const double l = length(value);
    if (!(l > 0)) return C::make(0, 0);
    return C::make(C::first(value) / l, C::second(value) / l);
}

template <TwoComponentValue T>
void normalize(T& value)
{
    value = normalized(value);
}

// In radians, from -pi to pi.
template <TwoComponentValue T>
double angle(const T& value)
{
    using C = detail::TwoComponents<T>;
    return std::atan2(C::second(value), C::first(value));
}

// From p at t = 0 to q at t = 1; t is not clamped.
template <TwoComponentValue T>
T lerp(const T& p, const T& q, double t)
{
    using C = detail::TwoComponents<T>;
    return C::make((C::first(q) - C::first(p)) * t + C::first(p), (C::second(q) - C::second(p)) * t + C::second(p));
}

double distance(const QPointF& a, const QPointF& b);
// The unit vector at `radians`.
QPointF pointFromAngle(double radians);

// `value` with `decimals` decimals and a full stop whatever the user's locale.
QString numberText(double value, int decimals);

// Three tab-separated rows "[ a b tx ]", "[ c d ty ]", "[ 0 0 1 ]" with three decimals.
QString matrixDescription(const AffineTransform& transform);

} // namespace vantle
