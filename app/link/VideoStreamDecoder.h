// One compressed video stream from a companion app (the webcam app's camera, the drawing
// app's drawing): the owner assigns the parameter sets it received (each with 4 leading
// bytes before the NAL unit, as the apps send them) and then passes every `videoFrame`
// body to `decode`; the decoder sets itself up from the parameter sets once and hands
// every picture, as BGRA of its own width and height whatever the stream's size, to the
// delegate. Bodies before the parameter sets, or while the set-up fails, are dropped.
//
// Threads: `decode`, `setParameterSet` and `publishParameterSetView` from any thread; the
// set-up and decoding run in call order on the "decode" queue, pictures reach the delegate
// on "decodeCallBack" (samples and failures on "decode"). Published members change on the
// main thread only. Releasing the decoder (from any thread, its own queues included)
// ends it: no picture reaches the delegate after that.
#pragma once

#include "app/link/VideoCodecType.h"
#include "app/link/VideoDecoderDelegate.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <memory>
#include <optional>

namespace vantle {

class SerialQueue;

class VideoStreamDecoder : public ObservableObject {
    Q_OBJECT
public:
    VideoStreamDecoder(CMVideoCodecType codecType, std::int32_t width, std::int32_t height);
    ~VideoStreamDecoder() override;

    void setDelegate(std::weak_ptr<VideoDecoderDelegate> delegate);

    // The received parameter sets, as received. Once the decoder has set itself up, new
    // ones change nothing (a new stream needs a new decoder).
    void setParameterSet(std::optional<QList<QByteArray>> parameterSet);
    std::optional<QList<QByteArray>> parameterSet() const;
    // Copies the parameter sets into `parameterSetView` on the main thread.
    void publishParameterSetView();

    // Queues one `videoFrame` body for decoding; returns at once.
    void decode(QByteArray frame);

    CMVideoCodecType codecType() const { return codecType_; }
    const SerialQueue& decodeQueue() const;
    const SerialQueue& callBackQueue() const;

    Published<std::int32_t> width{this, 1920};
    Published<std::int32_t> height{this, 1080};
    Published<std::optional<QList<QByteArray>>> parameterSetView{this};
    Published<qint64> totalBytesDecoded{this, 0};

private:
    struct Core;

    const CMVideoCodecType codecType_;
    std::shared_ptr<Core> core_;
};

} // namespace vantle
