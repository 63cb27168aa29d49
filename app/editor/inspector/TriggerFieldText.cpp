/*
 * Parses typed text strictly, so a malformed URL is refused and not repaired, and cuts an entry at
 * its colons.
 */
#include "app/editor/inspector/TriggerFieldText.h"

#include <QStringList>

namespace vantle {

std::optional<QUrl> TriggerFieldText::url(const QString& text)
{
    if (text.isEmpty()) return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

QString TriggerFieldText::oscApplicationName(const QString& entry)
{
    // value(0) gives an empty string when no piece is left.
    return entry.split(QLatin1Char(':'), Qt::SkipEmptyParts).value(0);
}

} // namespace vantle
