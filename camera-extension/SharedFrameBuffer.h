// One of the application's frame buffers, mapped read-only from the memfd it passed once.
// The mapping is checked against the memfd before use: the memfd must be sealed against
// shrinking (so the pages cannot vanish under a read) and big enough for the geometry it
// claims, and every frame announced in it must have exactly that geometry. A frame is
// therefore never read beyond the memory the application really shared.
#pragma once

#include "camera-extension/protocol/CameraProtocol.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vantle {

class SharedFrameBuffer {
public:
    // Takes ownership of `fd` (closed on failure too); nullptr with `error` set when the
    // memfd or the description does not hold up.
    static std::shared_ptr<SharedFrameBuffer> map(int fd, const camera::BufferDescription& description, std::string* error);
    ~SharedFrameBuffer();
    SharedFrameBuffer(const SharedFrameBuffer&) = delete;
    SharedFrameBuffer& operator=(const SharedFrameBuffer&) = delete;

    const camera::BufferDescription& description() const { return description_; }
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

    // Whether `frame` describes this buffer's geometry; `why` says what differs.
    bool matches(const camera::FrameAnnouncement& frame, std::string* why) const;

    // The largest frame side accepted; far beyond any camera format.
    static constexpr int kMaxSide = 8192;

private:
    SharedFrameBuffer(int fd, const camera::BufferDescription& description, const std::uint8_t* data, std::size_t size);

    int fd_;
    camera::BufferDescription description_;
    const std::uint8_t* data_;
    std::size_t size_;
};

} // namespace vantle
