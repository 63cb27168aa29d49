#include "app/shell/PortText.h"

namespace vantle {

qint64 PortText::read(const QString& text, qint64 fallback)
{
    qsizetype digitsFrom = 0;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) digitsFrom = 1;
    if (digitsFrom >= text.size()) return fallback;
    for (qsizetype i = digitsFrom; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9') return fallback;
    // toLongLong takes the sign and digits alone (the loop ruled out spaces) and refuses
    // what does not fit in 64 bits.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : fallback;
}

} // namespace vantle
