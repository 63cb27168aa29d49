#include "app/model/ShutterSpeedText.h"

#include <cmath>

namespace vantle {

QString shutterSpeedText(const MediaTime& time)
{
    const double seconds = time.seconds();
    if (!(seconds > 0)) return QStringLiteral("0");
    // Formatted from the double: a reciprocal too large for an integer must not overflow.
    return QStringLiteral("1/") + QString::number(std::trunc(1.0 / seconds), 'f', 0);
}

} // namespace vantle
