// The kinds of message on a companion link, by the numbers their frame headers carry.
// 1, 10, 13, 14 and everything above 15 name no kind and are read as `invalid`.
#pragma once

#include <QtGlobal>

#include <cstdint>
#include <optional>

namespace vantle {

enum class VideoMessageType : uint32_t {
    invalid = 0,
    videoFrame = 2,
    hevcParameterSet = 3,
    requestVideoStream = 4,
    cancelVideoStream = 5,
    cameraAvailable = 6,
    handshake = 7,
    clock = 8,
    control = 9,
    tarquelleAvailable = 11,
    streamDeckAvailable = 12,
    streamSettings = 15,
};

// Nothing for a number that names no kind.
std::optional<VideoMessageType> videoMessageTypeFromRawValue(uint32_t raw);
// The kind a received header names: unassigned numbers become `invalid`.
VideoMessageType videoMessageType(uint32_t raw);
constexpr uint32_t rawValue(VideoMessageType type) { return static_cast<uint32_t>(type); }

// The longest body a message of this kind may have: 16 MiB for a video frame, 64 KiB
// for parameter sets, 1 MiB for JSON, text and everything else. A longer length from
// the network closes the connection.
qsizetype maximumBodyLength(VideoMessageType type);

} // namespace vantle
