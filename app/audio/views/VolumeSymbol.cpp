#include "app/audio/views/VolumeSymbol.h"

#include <cmath>

namespace vantle {

QString VolumeSymbol::volumeSymbolName(double volume)
{
    const double n = std::ceil(volume * 3);
    if (!(n >= 1 && n <= 1000)) return QStringLiteral("speaker.fill");   // not-a-number too
    if (n <= 3) return QStringLiteral("speaker.wave.%1.fill").arg(int(n));
    return QStringLiteral("speaker.wave.3.fill");
}

} // namespace vantle
