// One video frame in memory: BGRA (one plane) or NV12 (luma plane + interleaved chroma
// plane), with its presentation time. Frames are shared by reference (std::shared_ptr)
// between the queues that produce and consume them; a frame from a pool goes back to the
// pool when the last reference drops. Storage is either ordinary memory or a sealed-size
// memfd that another process can map (the virtual-camera hand-over).
#pragma once

#include "platform/core/MediaTime.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vantle {

enum class PixelFormat : std::uint32_t {
    BGRA,   // 8 bits per channel, byte order B, G, R, A (little-endian 0xAARRGGBB)
    NV12,   // 8-bit Y plane, then a half-size plane of interleaved U, V
};

struct PixelGeometry {
    PixelFormat format = PixelFormat::BGRA;
    int width = 0;
    int height = 0;

    bool isValid() const { return width > 0 && height > 0; }
    bool operator==(const PixelGeometry&) const = default;
};

class PixelBuffer {
public:
    enum class Storage { Memory, SharedMemory };

    // A frame of its own (no pool); nullptr for an empty or absurd geometry or when the
    // memory cannot be had.
    static std::shared_ptr<PixelBuffer> create(PixelGeometry geometry, Storage storage = Storage::Memory);

    ~PixelBuffer();
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    const PixelGeometry& geometry() const { return geometry_; }
    PixelFormat format() const { return geometry_.format; }
    int width() const { return geometry_.width; }
    int height() const { return geometry_.height; }

    int planeCount() const { return geometry_.format == PixelFormat::NV12 ? 2 : 1; }
    std::uint8_t* planeData(int plane);
    const std::uint8_t* planeData(int plane) const;
    int bytesPerRow(int plane) const;
    int planeHeight(int plane) const;
    // Bytes from the first plane's start to the end of the last plane.
    std::size_t dataSize() const { return size_; }
    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }

    Storage storage() const { return storage_; }
    // The memfd behind shared-memory storage (owned by the buffer), -1 otherwise.
    int sharedMemoryFd() const { return fd_; }

    MediaTime presentationTime() const { return presentationTime_; }
    void setPresentationTime(MediaTime time) { presentationTime_ = time; }

    // Copies the pixels (and the time) of `source`, row by row so differing strides are
    // fine. Returns false and copies nothing when the geometries differ.
    bool copyFrom(const PixelBuffer& source);
    // Copies only the pixels of `part` of a BGRA `source` of this frame's geometry into
    // the same place here, leaving the rest and the time as they are. False, and nothing
    // copied, for other frames or a part not inside the frame.
    bool copyPartFrom(const PixelBuffer& source, const QRect& part);
    // Sets every byte of the BGRA frame to the colour (alpha included); NV12 frames get
    // black. For tests and for placeholder frames.
    void fill(std::uint32_t argb);

    // A view of a BGRA frame as an image that shares the memory (valid while the buffer
    // lives and is not written), and a deep copy of it (of an NV12 frame too, converted).
    QImage imageView() const;
    QImage toImage() const;
    // A BGRA frame holding `image`, scaled to nothing: the frame has the image's size.
    static std::shared_ptr<PixelBuffer> fromImage(const QImage& image);

    static int bytesPerRowFor(PixelGeometry geometry, int plane);
    static std::size_t sizeFor(PixelGeometry geometry);

private:
    friend class PixelBufferPool;
    static PixelBuffer* allocate(PixelGeometry geometry, Storage storage);   // nullptr on failure
    PixelBuffer(PixelGeometry geometry, Storage storage, std::uint8_t* data, std::size_t size, int fd);

    PixelGeometry geometry_;
    Storage storage_;
    std::uint8_t* data_;
    std::size_t size_;
    int fd_;
    MediaTime presentationTime_ = MediaTime::invalid();
};

using PixelBufferRef = std::shared_ptr<PixelBuffer>;

} // namespace vantle
