// The two compressed video formats of the companion link and of low-latency streaming.
#pragma once

namespace vantle {

enum class VideoCodec {
    H264,   // libx264 out, FFmpeg's h264 decoder in
    HEVC,   // libx265 out, FFmpeg's hevc decoder in
};

} // namespace vantle
