/*
 * Parses a metadata value as JSON and returns its name, or an empty string when a check fails.
 */
#include "platform/audio/AudioDefaultMetadata.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vantle {

QString AudioDefaultMetadata::nodeName(const QByteArray& value)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(value, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return {};
    const QJsonValue name = document.object().value(QStringLiteral("name"));
    // A value such as {"name": 5} counts as naming nothing.
    return name.isString() ? name.toString() : QString();
}

} // namespace vantle
