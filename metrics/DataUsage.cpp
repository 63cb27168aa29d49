/*
 * Reads net/dev under the given root as a whole and leaves its parsing to ProcText; a failed open
 * or a text without interface lines gives zero counts.
 */
#include "metrics/DataUsage.h"

#include "metrics/ProcText.h"

#include <QFile>

namespace vantle {

DataUsageInfo DataUsage::readCounters(const QString& procRoot)
{
    QFile file(procRoot + QStringLiteral("/net/dev"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray text = file.readAll();
    return ProcText::networkCounters(std::string_view(text.constData(), std::size_t(text.size()))).value_or(DataUsageInfo{});
}

} // namespace vantle
