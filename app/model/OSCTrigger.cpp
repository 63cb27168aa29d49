/*
 * Builds OSC triggers, titles them and stores them. The last used application name and address
 * pattern are kept for the whole process and feed the constructor's default arguments, so setting
 * them affects triggers made later, not existing ones. Reading passes all five arguments
 * explicitly and so bypasses both.
 */
#include "app/model/OSCTrigger.h"

#include "app/model/MixedArray.h"
#include "platform/core/FreshId.h"
#include "platform/core/Json.h"

#include <QStringList>

namespace vantle {

namespace {
// Returns a reference to the one shared value, which the public getter copies and the setter
// replaces.
std::optional<QString>& lastAppName()
{
    static std::optional<QString> name;
    return name;
}

QString& lastAddressPattern()
{
    static QString pattern = QStringLiteral("/camera/set");
    return pattern;
}
} // namespace

std::optional<QString> OSCTrigger::lastUsedAppName() { return lastAppName(); }

void OSCTrigger::setLastUsedAppName(std::optional<QString> name) { lastAppName() = std::move(name); }

QString OSCTrigger::lastUsedAddressPattern() { return lastAddressPattern(); }

void OSCTrigger::setLastUsedAddressPattern(QString pattern) { lastAddressPattern() = std::move(pattern); }

OSCTrigger::OSCTrigger(std::optional<QString> initialHost, std::optional<qint64> initialPort,
                       std::optional<QString> initialAppName, QString initialAddressPattern,
                       QList<MixedType> initialValues)
    : host(this, std::move(initialHost)),
      port(this, initialPort),
      appName(this, std::move(initialAppName)),
      addressPattern(this, std::move(initialAddressPattern)),
      values(this, std::move(initialValues)),
      id_(freshId())
{
}

QString OSCTrigger::title() const
{
    // With "/camera/set" and the values "a" and 2 this gives "/camera/set a, 2". The default
    // single empty text leaves just the pattern and a trailing space.
    QStringList parts;
    for (const MixedType& value : values.get()) parts.append(value.text());
    return addressPattern.get() + QLatin1Char(' ') + parts.join(QStringLiteral(", "));
}

QString OSCTrigger::systemImageName() const { return QStringLiteral("link.circle.fill"); }

Json OSCTrigger::toJson() const
{
    Json j = Json::object();
    // Unset fields are left out rather than written as null, and fromJson reads a missing key as
    // unset.
    if (host.get()) j["host"] = *host.get();
    if (port.get()) j["port"] = *port.get();
    if (appName.get()) j["appName"] = *appName.get();
    j["addressPattern"] = addressPattern.get();
    // The list gets a wrapper of its own, so the result nests as "values":{"value":[...]}.
    j["values"] = MixedArray{values.get()}.toJson();
    return j;
}

std::shared_ptr<OSCTrigger> OSCTrigger::fromJson(const Json& j)
{
    std::optional<QString> host;
    std::optional<qint64> port;
    std::optional<QString> appName;
    if (const Json* v = json::find(j, "host")) host = json::toQString(*v);
    if (const Json* v = json::find(j, "port")) port = json::toInt(*v);
    if (const Json* v = json::find(j, "appName")) appName = json::toQString(*v);
    QString pattern = json::toQString(json::require(j, "addressPattern"));
    MixedArray stored = MixedArray::fromJson(json::require(j, "values"));
    // The application name is passed even when empty; leaving it to the default argument would
    // give a stored trigger the name last used.
    return std::make_shared<OSCTrigger>(std::move(host), port, std::move(appName), std::move(pattern),
                                        std::move(stored.array));
}

} // namespace vantle
