/*
 * Converts an entry from and to its text; split accepts incomplete text, and joined writes all
 * three parts.
 */
#include "app/shell/OSCAppEntry.h"

#include "app/shell/PortText.h"

#include <QStringList>

namespace vantle {

OSCAppEntry OSCAppEntry::split(const QString& entry)
{
    const QStringList parts = entry.split(u':');
    OSCAppEntry result;
    result.name = parts.value(0);
    result.host = parts.value(1);
    // Missing parts read as empty strings, so "App:host" gives port 0, as does "App:host:70000".
    const qint64 port = PortText::read(parts.value(2), 0);
    result.port = port >= 0 && port <= PortText::highest ? int(port) : 0;
    return result;
}

QString OSCAppEntry::joined() const
{
    return name + u':' + host + u':' + QString::number(port);
}

} // namespace vantle
