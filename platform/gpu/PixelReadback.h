// Reads render targets back into BGRA frames. The asynchronous path starts a read into
// one of a ring of pixel-pack buffers and sets a fence; a later call hands the finished
// read over in a frame from the caller's pool. The pack buffer is laid out exactly like
// the frame (same row stride), so the hand-over is a single copy into the frame, and
// when the GPU cannot read BGRA the red/blue swap happens within that same copy.
//
// Frames come out top row first (see RenderTarget). A read whose size differs from the
// pool's frames is dropped, never written into a frame of another size. Lives on the
// thread of its GPU context.
#pragma once

#include "platform/media/PixelBufferPool.h"

#include <QRect>

#include <deque>
#include <memory>
#include <vector>

namespace vantle {

class RenderTarget;

class PixelReadback {
public:
    explicit PixelReadback(int ringSize = 3);
    ~PixelReadback();
    PixelReadback(const PixelReadback&) = delete;
    PixelReadback& operator=(const PixelReadback&) = delete;

    // Starts reading the whole of `source`, tagged with `time`. Returns false (and starts
    // nothing) while every buffer of the ring holds a read not yet taken.
    bool start(const RenderTarget& source, MediaTime time = MediaTime::invalid());
    // The oldest started read in a frame from `pool` (with its time), once the GPU has
    // finished it; waits for it when `wait`. nullptr when no read is pending or it is not
    // finished yet; a read that cannot be delivered (pool exhausted, size differs from
    // the pool's) is dropped and nullptr returned.
    PixelBufferRef take(PixelBufferPool& pool, bool wait = false);
    int pendingCount() const { return int(pending_.size()); }

    // Synchronous reads straight into a frame (tests, one-off captures): false when the
    // frame is not BGRA of the target's size.
    static bool readNow(const RenderTarget& source, PixelBuffer& into);
    static PixelBufferRef readNow(const RenderTarget& source, PixelBufferPool& pool);
    // Reads only `part` of `source` into the same part of the frame, leaving the rest of
    // it as it was: false when the frame is not BGRA of the target's size or the part is
    // not inside it.
    static bool readPartNow(const RenderTarget& source, PixelBuffer& into, const QRect& part);

private:
    struct Slot;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::deque<Slot*> pending_;
};

} // namespace vantle
