/*
 * Converts the stream request between its enum, its raw text and a JSON string body; decoding
 * gives nothing for whatever it does not recognise.
 */
#include "app/link/VideoStreamMessage.h"

#include "platform/core/Json.h"

namespace vantle {

// The parameter is unnamed because the enum's single case leaves nothing to choose.
QString rawValue(VideoStreamMessage)
{
    return QStringLiteral("prefer-h264");
}

std::optional<VideoStreamMessage> videoStreamMessageFromRawValue(const QString& raw)
{
    if (raw == rawValue(VideoStreamMessage::preferH264)) return VideoStreamMessage::preferH264;
    return std::nullopt;
}

QByteArray encodeVideoStreamMessage(VideoStreamMessage message)
{
    return json::dump(Json(json::toStd(rawValue(message))));
}

std::optional<VideoStreamMessage> decodeVideoStreamMessage(const QByteArray& body)
{
    try {
        const Json value = json::parse(body);
        // Valid JSON of another type, such as 42, ends here; malformed JSON throws and ends in the
        // catch.
        if (!value.is_string()) return std::nullopt;
        return videoStreamMessageFromRawValue(json::toQString(value));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace vantle
