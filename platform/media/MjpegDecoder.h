// Turns the JPEG pictures of an MJPEG camera into BGRA frames, one at a time on the
// camera's own queue. The decoded picture is converted straight into a frame the caller
// hands out (a pooled buffer of the picture's size), so each picture is written once.
//
// Cameras do send broken pictures (a USB packet lost, a frame cut short when the bus is
// busy): those are dropped, never shown half-decoded, and counted; the log hears of the
// first, the tenth, the hundredth and then every thousandth, not of every one.
#pragma once

#include "platform/core/MediaTime.h"
#include "platform/media/PixelBuffer.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vantle {

class MjpegDecoder {
public:
    // Gives a frame of the geometry asked for, or nullptr when none is free. The decoder
    // asks with the size the JPEG itself declares, so a camera that changes its size
    // mid-stream is asked for frames of the new size.
    using FrameSource = std::function<PixelBufferRef(PixelGeometry geometry)>;

    // `cameraName` names the camera in log lines.
    explicit MjpegDecoder(QString cameraName);
    ~MjpegDecoder();
    MjpegDecoder(const MjpegDecoder&) = delete;
    MjpegDecoder& operator=(const MjpegDecoder&) = delete;

    // Decodes one JPEG into a BGRA frame from `frames`, stamped with `presentationTime`.
    // nullptr when the picture is broken (counted and dropped) or no frame was free.
    PixelBufferRef decode(const std::uint8_t* data, std::size_t size, MediaTime presentationTime,
                          const FrameSource& frames);

    // Broken pictures dropped so far.
    std::uint64_t droppedFrames() const { return dropped_; }

    // Whether the bytes hold a whole JPEG: a start-of-image marker first and an
    // end-of-image marker last (cameras may pad the buffer with zeros after it).
    static bool isComplete(const std::uint8_t* data, std::size_t size);

private:
    void drop(const QString& reason);

    struct Codec;
    const QString cameraName_;
    std::unique_ptr<Codec> codec_;
    std::vector<std::uint8_t> input_;   // the JPEG with the zeroed tail the parser may read
    std::uint64_t dropped_ = 0;
};

} // namespace vantle
