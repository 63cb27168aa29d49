// What a `VideoStreamEncoder` hands its owner: encoded frames and parameter sets to send,
// log lines, failures. The owner sends frames as `videoFrame` messages and parameter
// sets as one `hevcParameterSet` message (an `H265ParameterSet` body).
#pragma once

#include "app/link/OSStatus.h"
#include "platform/core/Log.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace vantle {

class VideoStreamEncoder;

class VideoEncoderDelegate {
public:
    virtual ~VideoEncoderDelegate() = default;

    // One encoded frame body: its NAL units, each after a 4-byte big-endian length. On
    // the encoder's "callBack" queue, after the parameter sets of the stream.
    virtual void videoEncoderDidEncodeFrame(VideoStreamEncoder& encoder, const QByteArray& frame) = 0;
    // The stream's parameter sets as bare NAL units (SPS, PPS for H.264; VPS, SPS, PPS
    // for HEVC). On the "callBack" queue, before the key frame they came with.
    virtual void videoEncoderDidExtractParameterSets(VideoStreamEncoder& encoder, const QList<QByteArray>& sets) = 0;
    // A log line of the encoder (any queue); `LogColor::Normal` is the plain form.
    virtual void log(const QString& text, LogColor color) = 0;
    // An encode call failed with `status` (`VideoStatus::invalidSession`: the encoder is
    // no use any more, drop it). On the encoder's "encode" queue; dropping the encoder
    // from here is allowed.
    virtual void videoEncoderDidFailWithStatus(VideoStreamEncoder& encoder, OSStatus status) = 0;
};

} // namespace vantle
