/*
 * Lends out frames of one geometry and takes them back through the deleter of the shared_ptr it
 * hands over. The free list and count sit in a separate block under one mutex, so frames may be
 * dropped on any thread and may outlive the pool.
 */
#include "platform/media/PixelBufferPool.h"

namespace vantle {

struct PixelBufferPool::Shared {
    std::mutex mutex;
    std::vector<PixelBuffer*> free;
    // Counts free frames, lent frames and those being allocated.
    int live = 0;
    bool poolGone = false;
};

PixelBufferPool::PixelBufferPool(PixelGeometry geometry, int minimumCount, int maximumCount,
                                 PixelBuffer::Storage storage)
    : geometry_(geometry), maximumCount_(std::max(maximumCount, minimumCount)), storage_(storage),
      shared_(std::make_shared<Shared>())
{
    // A failed allocation just leaves fewer frames ready; acquire() tries again later.
    for (int i = 0; i < minimumCount; ++i) {
        PixelBuffer* buffer = PixelBuffer::allocate(geometry_, storage_);
        if (!buffer)
            break;
        shared_->free.push_back(buffer);
        ++shared_->live;
    }
}

PixelBufferPool::~PixelBufferPool()
{
    std::lock_guard lock(shared_->mutex);
    shared_->poolGone = true;
    for (PixelBuffer* buffer : shared_->free)
        delete buffer;
    shared_->live -= int(shared_->free.size());
    shared_->free.clear();
}

PixelBufferRef PixelBufferPool::acquire()
{
    PixelBuffer* buffer = nullptr;
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->free.empty()) {
            buffer = shared_->free.back();
            shared_->free.pop_back();
        } else if (shared_->live >= maximumCount_) {
            // At the limit the caller gets null at once instead of waiting.
            return nullptr;
        } else {
            ++shared_->live;   // reserved before allocating, so racing callers keep the limit
        }
    }
    if (!buffer)
        buffer = PixelBuffer::allocate(geometry_, storage_);
    if (!buffer) {
        std::lock_guard lock(shared_->mutex);
        --shared_->live;
        return nullptr;
    }
    // The time is cleared, but a reused frame keeps its old pixels.
    buffer->presentationTime_ = MediaTime::invalid();
    std::weak_ptr<Shared> home = shared_;
    return PixelBufferRef(buffer, [home](PixelBuffer* returned) {
        if (auto shared = home.lock()) {
            std::lock_guard lock(shared->mutex);
            // Covers a return after the destructor emptied the list but before the block went: a
            // frame pushed then would leak.
            if (!shared->poolGone) {
                shared->free.push_back(returned);
                return;
            }
            --shared->live;
        }
        delete returned;
    });
}

int PixelBufferPool::freeCount() const
{
    std::lock_guard lock(shared_->mutex);
    return int(shared_->free.size());
}

int PixelBufferPool::liveCount() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->live;
}

} // namespace vantle
