// A low-latency software video decoder (FFmpeg's h264 and hevc decoders, slice threads,
// no frame delay) that gives every picture as a BGRA frame of one fixed output size from
// its own pool, whatever the size of the stream. Input is Annex B: the parameter sets at
// construction, then one access unit per call.
//
// Outside input: streams declaring pictures beyond `maximumWidth` x `maximumHeight` are
// refused before anything of that size is allocated; a broken access unit gives a status,
// and pictures that depend on what was lost are withheld until the next key frame.
//
// Not thread-safe: one caller (one queue) at a time.
#pragma once

#include "platform/media/PixelBuffer.h"
#include "platform/media/PixelBufferPool.h"
#include "platform/media/VideoCodec.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace vantle {

struct VideoDecoderSettings {
    VideoCodec codec = VideoCodec::HEVC;
    int outputWidth = 1920;
    int outputHeight = 1080;
    int maximumWidth = 4096;
    int maximumHeight = 2304;
};

class VideoDecoder {
public:
    enum class Status {
        Decoded,            // `frame` holds the picture
        NoPicture,          // the unit was taken but gave no picture (yet)
        BadData,            // the unit could not be decoded; a key frame is awaited
        ReferenceMissing,   // a picture that depends on lost data, withheld until a key frame
        TooLarge,           // the stream declares pictures beyond the limits
        NoBuffer,           // every output frame is still in use: this picture is dropped
    };
    struct Result {
        Status status = Status::NoPicture;
        PixelBufferRef frame;
        QString detail;   // FFmpeg's words, for failures
    };

    // nullptr with `error` set when the decoder cannot be opened with these parameter sets.
    static std::unique_ptr<VideoDecoder> create(const VideoDecoderSettings& settings, const QByteArray& parameterSets,
                                                QString* error = nullptr);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    const VideoDecoderSettings& settings() const;
    // Decodes one access unit (Annex B).
    Result decode(const QByteArray& annexB);

private:
    struct State;
    explicit VideoDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace vantle
