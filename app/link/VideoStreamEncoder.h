// One compressed video stream to a companion app (the program feed to the webcam app, the
// camera picture to the drawing app): frames pushed in with `encode` come out, on the
// "callBack" queue, as `videoFrame` bodies (length-prefixed NAL units) for the delegate,
// preceded once by the stream's parameter sets. H.264 (High) or HEVC (Main), real time:
// no frame reordering, a key frame at least every 10 frames, height x 3072 bits per
// second on average.
//
// Threads: `encode` from any thread; the encoding runs in call order on the "encode"
// queue, delegate calls for frames and parameter sets on "callBack", failures on
// "encode". Published members change on the main thread only. Releasing the encoder
// (from any thread, its own queues included) completes the frames in flight without
// handing them to the delegate.
#pragma once

#include "app/link/VideoCodecType.h"
#include "app/link/VideoEncoderDelegate.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"
#include "platform/media/PixelBuffer.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <memory>
#include <optional>

namespace vantle {

class SerialQueue;

class VideoStreamEncoder : public ObservableObject {
    Q_OBJECT
public:
    // Makes the compression session at once (a failure is logged and retried by the next
    // `encode`). `fps` absent means 30.
    VideoStreamEncoder(CMVideoCodecType codecType, std::int32_t width, std::int32_t height,
                       std::optional<std::int32_t> fps = std::nullopt,
                       std::weak_ptr<VideoEncoderDelegate> delegate = {});
    ~VideoStreamEncoder() override;

    void setDelegate(std::weak_ptr<VideoEncoderDelegate> delegate);

    // Queues one frame (its pixels and presentation time) for encoding; returns at once.
    // Makes the session first, on the caller's thread, when there is none.
    void encode(PixelBufferRef sampleBuffer);

    CMVideoCodecType codecType() const { return codecType_; }
    // The bits per second asked of the encoder: height x 3072, in 64 bits.
    static std::int64_t averageBitRate(std::int32_t height);

    const SerialQueue& encodeQueue() const;
    const SerialQueue& callBackQueue() const;

    // Absent until the first parameter sets were extracted, then never changed.
    Published<std::optional<QList<QByteArray>>> parameterSet{this};
    Published<std::int32_t> width{this, 1920};
    Published<std::int32_t> height{this, 1080};
    Published<std::int32_t> fps{this, 30};
    Published<qint64> totalBytesEncoded{this, 0};

private:
    struct Core;
    void createSession();

    const CMVideoCodecType codecType_;
    std::shared_ptr<Core> core_;
};

} // namespace vantle
