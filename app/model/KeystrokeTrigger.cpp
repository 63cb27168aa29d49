/*
 * Builds and stores a trigger made of an id, an application identifier and a keystroke. All three
 * keys must be present on reading, and the id is kept, so a stored trigger comes back as the same
 * one.
 */
#include "app/model/KeystrokeTrigger.h"

#include "platform/core/Json.h"

namespace vantle {

KeystrokeTrigger::KeystrokeTrigger(QUuid id, QString initialKeystroke, QString initialAppBundleIdentifier)
    : keystroke(this, std::move(initialKeystroke)),
      appBundleIdentifier(this, std::move(initialAppBundleIdentifier)),
      id_(id)
{
}

QString KeystrokeTrigger::title() const { return appBundleIdentifier.get() + QStringLiteral(": ") + keystroke.get(); }

QString KeystrokeTrigger::systemImageName() const { return QStringLiteral("keyboard"); }

Json KeystrokeTrigger::toJson() const
{
    Json j = Json::object();
    j["id"] = json::fromUuid(id_);
    j["appBundleIdentifier"] = appBundleIdentifier.get();
    j["keystroke"] = keystroke.get();
    return j;
}

std::shared_ptr<KeystrokeTrigger> KeystrokeTrigger::fromJson(const Json& j)
{
    const QUuid id = json::toUuid(json::require(j, "id"));
    QString app = json::toQString(json::require(j, "appBundleIdentifier"));
    QString keys = json::toQString(json::require(j, "keystroke"));
    // Both texts are QString, so swapping them would still compile; the constructor takes the
    // keystroke first, unlike the JSON order above.
    return std::make_shared<KeystrokeTrigger>(id, std::move(keys), std::move(app));
}

} // namespace vantle
