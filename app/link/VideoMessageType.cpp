/*
 * Maps raw header numbers to message kinds and kinds to body limits; a number without a kind ends
 * as `invalid` and gets the default limit.
 */
#include "app/link/VideoMessageType.h"

namespace vantle {

std::optional<VideoMessageType> videoMessageTypeFromRawValue(uint32_t raw)
{
    switch (raw) {
    // A new enumerator needs its number here too, or it is read as `invalid`.
    case 0: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 11: case 12: case 15:
        return static_cast<VideoMessageType>(raw);
    default:
        return std::nullopt;
    }
}

VideoMessageType videoMessageType(uint32_t raw)
{
    return videoMessageTypeFromRawValue(raw).value_or(VideoMessageType::invalid);
}

qsizetype maximumBodyLength(VideoMessageType type)
{
    constexpr qsizetype MiB = 1024 * 1024;
    switch (type) {
    case VideoMessageType::videoFrame: return 16 * MiB;
    case VideoMessageType::hevcParameterSet: return 64 * 1024;
    default: return MiB;
    }
}

} // namespace vantle
