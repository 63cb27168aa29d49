// How the settings window reads the text of a port field: a whole decimal number (an
// optional sign, then ASCII digits, nothing else) or, for anything else, the field's
// fallback. Only numbers from 0 to 65535 name a port (0 asks the system for a free one).
#pragma once

#include <QString>

namespace vantle {

class PortText {
public:
    static constexpr qint64 lowest = 0;
    static constexpr qint64 highest = 65535;

    // The number the whole text reads as, or `fallback` for empty or other text.
    static qint64 read(const QString& text, qint64 fallback);
    static bool isPort(qint64 value) { return value >= lowest && value <= highest; }
};

} // namespace vantle
