// A program frame sink that keeps only the newest frame, for readers on any thread (the
// program window, tests) while no virtual camera takes the frames. It counts as watched
// unless told otherwise.
#pragma once

#include "app/render/ProgramFrameSink.h"

#include <atomic>

namespace vantle {

class NewestFrameSink : public ProgramFrameSink {
public:
    int activeStreamsCount() const override { return activeStreams_.load(); }
    void setActiveStreamsCount(int count) { activeStreams_.store(count); }

    void enqueue(PixelBufferRef frame) override;
    // The last frame enqueued, none before the first; any thread.
    PixelBufferRef newestFrame() const { return newest_.load(); }
    int enqueuedCount() const { return enqueued_.load(); }

private:
    std::atomic<int> activeStreams_{1};
    std::atomic<PixelBufferRef> newest_;
    std::atomic<int> enqueued_{0};
};

} // namespace vantle
