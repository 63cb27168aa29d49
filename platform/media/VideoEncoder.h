// A low-latency software video encoder for live streaming (H.264 through libx264, HEVC
// through libx265): no B-frames, zero-latency tuning, a key frame at least every
// `maximumKeyFrameInterval` frames, an average bit rate with a tight rate-control buffer.
// It takes BGRA or NV12 frames of any size, scales them to its own size and converts them
// to 4:2:0 with BT.709 limited range (signalled in the stream), and gives each access unit
// as it comes out, in Annex B (start codes). The stream's parameter sets are kept out of
// band: `parameterSets()` holds them from construction on, and frames never carry them.
//
// Not thread-safe: one caller (one queue) at a time.
#pragma once

#include "platform/core/MediaTime.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/VideoCodec.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace vantle {

struct VideoEncoderSettings {
    VideoCodec codec = VideoCodec::H264;
    int width = 1920;
    int height = 1080;
    int framesPerSecond = 30;
    // Average bits per second; clamped to what the encoders take (1 kbit/s to 2 Gbit/s).
    std::int64_t bitRate = 1080 * 3072;
    int maximumKeyFrameInterval = 10;
};

struct EncodedVideoFrame {
    QByteArray annexB;          // one access unit, start-code delimited, no parameter sets
    bool keyFrame = false;
    MediaTime presentationTime; // as given to encode()
};

class VideoEncoder {
public:
    // nullptr with `error` set when the codec is missing or refuses the settings.
    static std::unique_ptr<VideoEncoder> create(const VideoEncoderSettings& settings, QString* error = nullptr);
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    const VideoEncoderSettings& settings() const;
    // The stream's parameter sets (VPS, SPS, PPS for HEVC; SPS, PPS for H.264) as Annex B,
    // in the encoder's order.
    QByteArray parameterSets() const;

    // Encodes one frame stamped with `presentationTime`; the access units that came out
    // (usually exactly this frame's) are appended to `out`. false with `error` set when the
    // frame could not be taken (an empty frame, an encoder failure); the encoder goes on.
    bool encode(const PixelBuffer& frame, MediaTime presentationTime, std::vector<EncodedVideoFrame>& out,
                QString* error = nullptr);
    // Drains what is still inside the encoder (nothing, with zero-latency tuning) into `out`.
    void flush(std::vector<EncodedVideoFrame>& out);

private:
    struct State;
    explicit VideoEncoder(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace vantle
