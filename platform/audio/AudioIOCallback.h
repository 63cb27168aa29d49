// The real-time side of an audio stream: what a device's IO thread calls once per cycle.
// Implementations run on that thread and must not allocate, lock, wait or log.
#pragma once

#include <cstdint>

namespace vantle {

struct AudioIOCycle {
    // One non-interleaved float buffer per channel, `frames` long. An output stream's
    // callback fills them; an input stream's callback reads them.
    float* const* channels = nullptr;
    std::uint32_t channelCount = 0;
    std::uint32_t frames = 0;
    // CLOCK_MONOTONIC nanoseconds of the cycle, and the stream's frame count before its
    // first frame.
    std::uint64_t hostTime = 0;
    double sampleTime = 0;
};

class AudioIOCallback {
public:
    virtual ~AudioIOCallback() = default;
    // No cycle is longer than AudioStream::maximumFramesPerCycle frames.
    virtual void process(const AudioIOCycle& cycle) = 0;
};

} // namespace vantle
