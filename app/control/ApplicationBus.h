// Where the program answers on the session bus: its well-known name (the name of its
// desktop entry), the object path the desktop derives from that name, and the desktop's
// standard interface through which URLs and documents are handed to the program there.
#pragma once

#include <QString>

namespace vantle {

struct ApplicationBus {
    static inline const QString name = QStringLiteral("oskavel.VantleKestrune");
    static inline const QString objectPath = QStringLiteral("/oskavel/VantleKestrune");
    static inline const QString applicationInterface = QStringLiteral("org.freedesktop.Application");
};

} // namespace vantle
