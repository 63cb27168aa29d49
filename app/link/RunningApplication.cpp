/*
 * Converts an application record to a JSON object and back, with the same four key names on both
 * sides, so a key renamed in one method must be renamed in the other.
 */
#include "app/link/RunningApplication.h"

#include "platform/core/Json.h"

namespace vantle {

QByteArray RunningApplication::encode() const
{
    Json object = json::reservedObject(4);
    json::append(object, "name", json::toStd(name));
    json::append(object, "bundleId", json::toStd(bundleId));
    json::append(object, "sharingAudio", sharingAudio);
    json::append(object, "sharingWindow", sharingWindow);
    return json::dump(object);
}

std::optional<RunningApplication> RunningApplication::decode(const QByteArray& body)
{
    try {
        const Json value = json::parse(body);
        if (!value.is_object()) return std::nullopt;
        RunningApplication application;
        application.name = json::toQString(json::require(value, "name"));
        application.bundleId = json::toQString(json::require(value, "bundleId"));
        application.sharingAudio = json::toBool(json::require(value, "sharingAudio"));
        application.sharingWindow = json::toBool(json::require(value, "sharingWindow"));
        return application;
    } catch (const std::exception&) {
        // Whatever standard exception parsing, a key lookup or a conversion raises ends here, so a
        // caller gets either a completely filled record or nothing.
        return std::nullopt;
    }
}

} // namespace vantle
