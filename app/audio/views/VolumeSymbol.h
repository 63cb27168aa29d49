// The speaker symbol that matches a volume (1.0 being full volume): no waves at 0, one,
// two or three waves up to a third, two thirds and beyond, none again past 1000/3.
#pragma once

#include <QString>

namespace vantle {

struct VolumeSymbol {
    static QString volumeSymbolName(double volume);
};

} // namespace vantle
