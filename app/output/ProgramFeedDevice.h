// A companion webcam-app device as the program feed sees it: the receiver of encoded
// program frames. The companion link implements it for each connected device. Every
// member may be called from the render queue as well as the main thread, so
// implementations keep their flags atomic and their encoder behind a lock or an atomic
// reference; encode() hands the frame to the device's encoder queue and returns at once.
#pragma once

#include "platform/core/MediaTime.h"
#include "platform/media/PixelBuffer.h"

#include <QString>

namespace vantle {

class ProgramFeedDevice {
public:
    virtual ~ProgramFeedDevice() = default;

    virtual QString name() const = 0;
    // Whether the user let the device in: the program feed goes to no other, and the
    // Output menu lists no other.
    virtual bool isApproved() const = 0;
    // True while the device has a program-feed encoder.
    virtual bool isSendingProgramFeed() const = 0;
    // Makes the encoder (codec, size and rate as the device asked) and sets the flag.
    virtual void startProgramFeed() = 0;
    // Drops the encoder and clears the flag.
    virtual void stopProgramFeed() = 0;
    virtual bool hasEncoder() const = 0;
    // The duration of one feed frame; its timescale is the feed's frame rate.
    virtual MediaTime programFeedFrameRate() const = 0;
    // Encodes `frame` asynchronously and sends it; the frame is not copied.
    virtual void encode(PixelBufferRef frame, MediaTime presentationTime, MediaTime duration) = 0;
};

} // namespace vantle
