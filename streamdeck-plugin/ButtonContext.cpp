/*
 * Splits the settings out of a key's payload on construction and writes later changes to both
 * places.
 */
#include "streamdeck-plugin/ButtonContext.h"

namespace vantle {

ButtonContext::ButtonContext(QString context, QString action, QJsonObject payload)
    : context_(std::move(context)), action_(std::move(action)), payload_(std::move(payload))
{
    // A payload whose "settings" is missing or not an object leaves settings_ empty.
    if (const QJsonValue settings = payload_.value(QLatin1String("settings")); settings.isObject()) settings_ = settings.toObject();
}

void ButtonContext::setSettings(std::optional<QJsonObject> settings)
{
    settings_ = std::move(settings);
    if (settings_)
        payload_.insert(QLatin1String("settings"), *settings_);
    else
        payload_.remove(QLatin1String("settings"));
}

} // namespace vantle
