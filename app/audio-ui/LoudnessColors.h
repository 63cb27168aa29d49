// The named colours of the loudness views (the desktop's standard gray, blue, green,
// orange, red and yellow), one place for all meters so they agree.
#pragma once

#include <QColor>

namespace vantle {

struct LoudnessColors {
    static QColor gray() { return QColor(142, 142, 147); }
    static QColor blue() { return QColor(0, 122, 255); }
    static QColor green() { return QColor(52, 199, 89); }
    static QColor orange() { return QColor(255, 149, 0); }
    static QColor red() { return QColor(255, 59, 48); }
    static QColor yellow() { return QColor(255, 204, 0); }
};

} // namespace vantle
