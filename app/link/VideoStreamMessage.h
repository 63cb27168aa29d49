// The body of requestVideoStream and streamSettings: one bare JSON string. Its only case,
// "prefer-h264", asks for an H.264 stream instead of HEVC.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vantle {

enum class VideoStreamMessage { preferH264 };

QString rawValue(VideoStreamMessage message);   // "prefer-h264"
std::optional<VideoStreamMessage> videoStreamMessageFromRawValue(const QString& raw);
// The JSON body: "\"prefer-h264\"", 13 bytes.
QByteArray encodeVideoStreamMessage(VideoStreamMessage message);
// Nothing for any other body (another string, no JSON at all).
std::optional<VideoStreamMessage> decodeVideoStreamMessage(const QByteArray& body);

} // namespace vantle
