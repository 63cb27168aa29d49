// What a `VideoStreamDecoder` hands its owner: decoded pictures (1920x1080 BGRA, or the
// decoder's size), log lines and failures.
#pragma once

#include "app/link/OSStatus.h"
#include "platform/core/Log.h"
#include "platform/core/MediaTime.h"
#include "platform/media/PixelBuffer.h"

#include <QString>

namespace vantle {

class VideoStreamDecoder;

class VideoDecoderDelegate {
public:
    virtual ~VideoDecoderDelegate() = default;

    // Whether every decoded picture is also handed on as a sample
    // (`videoDecoderDidDecodeSampleBuffer`).
    virtual bool wantsSampleBuffers() const = 0;
    // One decoded picture and the time stamp the decoder gave it (received frames carry
    // no timing, so it is no usable time). On the decoder's "decodeCallBack" queue, in
    // order.
    virtual void videoDecoderDidDecodeImageBuffer(VideoStreamDecoder& decoder, const PixelBufferRef& imageBuffer,
                                                  MediaTime presentationTimeStamp) = 0;
    // The same picture as a sample: the frame stamped with the host clock's time at
    // decoding, in thirtieths of a second (each lasts 1/30 s). On the decoding thread
    // ("decode" queue), so it may come before the picture's image-buffer call.
    virtual void videoDecoderDidDecodeSampleBuffer(VideoStreamDecoder& decoder, const PixelBufferRef& sampleBuffer) = 0;
    // A log line of the decoder (any queue); `LogColor::Normal` is the plain form.
    virtual void log(const QString& text, LogColor color) = 0;
    // A frame gave no picture (`VideoStatus::decoderBadData` for a broken one,
    // `VideoStatus::decoderReferenceMissing` for one that depends on what was lost, until
    // the next key frame). On the "decode" queue.
    virtual void videoDecoderDidFailWithStatus(VideoStreamDecoder& decoder, OSStatus status) = 0;
};

} // namespace vantle
