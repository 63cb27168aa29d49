// The four-character codes by which the companion link's owners choose a codec: avc1
// selects H.264, every other value HEVC (callers pass avc1 or hvc1).
#pragma once

#include "platform/media/VideoCodec.h"

#include <cstdint>

namespace vantle {

using CMVideoCodecType = std::uint32_t;

inline constexpr CMVideoCodecType kCMVideoCodecType_H264 = 1635148593;   // 'avc1'
inline constexpr CMVideoCodecType kCMVideoCodecType_HEVC = 1752589105;   // 'hvc1'

inline VideoCodec videoCodecFor(CMVideoCodecType codecType)
{
    return codecType == kCMVideoCodecType_H264 ? VideoCodec::H264 : VideoCodec::HEVC;
}

} // namespace vantle
