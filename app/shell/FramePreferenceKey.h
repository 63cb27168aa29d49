// How the frames several measured views report under one key combine: the last non-zero
// report wins (compared as normalised rectangles), and the zero rectangle never
// overrides an earlier one.
#pragma once

#include <QRectF>

namespace vantle {

struct FramePreferenceKey {
    static QRectF defaultValue() { return QRectF(0, 0, 0, 0); }
    static void reduce(QRectF& value, const QRectF& next)
    {
        if (next.normalized() == defaultValue()) return;
        value = next;
    }
};

} // namespace vantle
