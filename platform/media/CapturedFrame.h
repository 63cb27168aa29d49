// A camera frame as the capture backend hands it over: the backend's own memory, in the
// layout the device delivers, valid only while the frame handler runs. Converting it
// writes a BGRA pixel buffer; a frame whose planes are smaller than its geometry claims
// is refused instead of read past its end. An MJPEG frame is one compressed picture in
// the first plane (its size is the JPEG's byte count); it needs a decoder, not a
// conversion, and its real size is the one the JPEG itself gives.
#pragma once

#include "platform/core/MediaTime.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

namespace vantle {

class PixelBuffer;

struct CapturedFrame {
    enum class Format {
        BGRx, BGRA, RGBx, RGBA,   // packed 32-bit, memory byte order as named
        YUY2, UYVY,               // packed 4:2:2
        NV12,                     // Y plane, then interleaved U,V at half resolution
        I420,                     // Y, U, V planes, chroma at half resolution
        MJPEG,                    // one JPEG picture, as the camera compressed it
    };

    struct Plane {
        const std::uint8_t* data = nullptr;
        int bytesPerRow = 0;
        std::size_t size = 0;   // bytes readable from `data`
    };

    Format format = Format::BGRx;
    int width = 0;
    int height = 0;
    std::array<Plane, 3> planes{};
    MediaTime presentationTime = MediaTime::invalid();

    static int planeCountFor(Format format);
    static QString formatName(Format format);
    static bool isCompressed(Format format) { return format == Format::MJPEG; }

    // True when the geometry is sensible and every plane holds the rows it needs.
    bool isValid() const;
    // Writes the frame into `bgra` (a BGRA buffer of the frame's size) and stamps it with
    // the frame's time. Returns false and leaves `bgra` alone when the frame is invalid,
    // compressed, or the buffer has another geometry.
    bool convertInto(PixelBuffer& bgra) const;
};

} // namespace vantle
