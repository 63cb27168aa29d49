// A pool of equally shaped frames. `acquire()` hands out a free frame (making one when
// none is free and the pool is below its limit); the frame returns to the pool when its
// last reference drops, also after the pool itself is gone (it is then freed). Safe to
// use from any thread.
#pragma once

#include "platform/media/PixelBuffer.h"

#include <memory>
#include <mutex>
#include <vector>

namespace vantle {

class PixelBufferPool {
public:
    // `minimumCount` frames are made up front; at most `maximumCount` exist at once.
    PixelBufferPool(PixelGeometry geometry, int minimumCount = 3, int maximumCount = 8,
                    PixelBuffer::Storage storage = PixelBuffer::Storage::Memory);
    ~PixelBufferPool();
    PixelBufferPool(const PixelBufferPool&) = delete;
    PixelBufferPool& operator=(const PixelBufferPool&) = delete;

    const PixelGeometry& geometry() const { return geometry_; }
    // nullptr when every frame is in use and the limit is reached (the caller drops its
    // frame), or when memory ran out.
    PixelBufferRef acquire();

    int freeCount() const;
    int liveCount() const;   // frames made by this pool and not yet freed

private:
    struct Shared;

    PixelGeometry geometry_;
    int maximumCount_;
    PixelBuffer::Storage storage_;
    std::shared_ptr<Shared> shared_;
};

} // namespace vantle
