/*
 * Writes the sender's time as a JSON body and reads it back, turning malformed JSON or a bad field
 * into an empty result so that decoding errors do not reach the caller as exceptions.
 */
#include "app/link/ClockMessage.h"

#include "platform/core/Json.h"

namespace vantle {

QByteArray ClockMessage::encode() const
{
    Json object = json::reservedObject(1);
    json::append(object, "time", time.toJson());
    return json::dump(object);
}

std::optional<ClockMessage> ClockMessage::decode(const QByteArray& body)
{
    try {
        const Json value = json::parse(body);
        if (!value.is_object()) return std::nullopt;
        return ClockMessage{MediaTime::fromJson(json::require(value, "time"))};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace vantle
