// How the sizes several measured views report under one key combine: the last non-zero
// report wins, and a zero size never overrides an earlier one.
#pragma once

#include <QSizeF>

namespace vantle {

struct SizePreferenceKey {
    static QSizeF defaultValue() { return QSizeF(0, 0); }
    static void reduce(QSizeF& value, const QSizeF& next)
    {
        if (next.width() == 0 && next.height() == 0) return;
        value = next;
    }
};

} // namespace vantle
