#include "app/shell/Geometry.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace vantle {

double distance(const QPointF& a, const QPointF& b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    return std::sqrt(dx * dx + dy * dy);
}

QPointF pointFromAngle(double radians) { return {std::cos(radians), std::sin(radians)}; }

QString numberText(double value, int decimals)
{
    // to_chars never consults the locale, unlike printf once the application set one.
    decimals = std::max(decimals, 0);
    // The largest double has 309 integer digits; add sign, point and the decimals.
    std::string buffer(size_t(320 + decimals), '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return {};
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

QString matrixDescription(const AffineTransform& t)
{
    const auto n = [](double v) { return numberText(v, 3); };
    return QStringLiteral("[\t%1\t\t%2\t\t%3\t]\n").arg(n(t.a), n(t.b), n(t.tx)) +
           QStringLiteral("[\t%1\t\t%2\t\t%3\t]\n").arg(n(t.c), n(t.d), n(t.ty)) +
           QStringLiteral("[\t0\t\t\t0\t\t\t1\t\t\t]");
}

} // namespace vantle
