/*
 * Reads one frame into an event record, rejecting it only when it has no usable name and giving
 * the other members empty defaults.
 */
#include "streamdeck-plugin/StreamDeckEvent.h"

#include <QJsonDocument>

namespace vantle {

std::optional<StreamDeckEvent> StreamDeckEvent::parse(const QByteArray& message)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue event = object.value(QLatin1String("event"));
    if (!event.isString()) return std::nullopt;
    StreamDeckEvent out;
    out.event = event.toString();
    out.action = object.value(QLatin1String("action")).toString();
    // A number or null here leaves the context absent, while an empty text still counts as
    // present; action and device make no such distinction.
    if (const QJsonValue context = object.value(QLatin1String("context")); context.isString()) out.context = context.toString();
    out.device = object.value(QLatin1String("device")).toString();
    out.payload = object.value(QLatin1String("payload")).toObject();
    return out;
}

} // namespace vantle
