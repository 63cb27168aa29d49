// One video frame of a calibration recording: where it starts (frame index over the
// analysis rate) and the loudness of its sound relative to the recording's loudest frame.
#pragma once

#include "platform/core/MediaTime.h"

#include <cstdint>

namespace vantle {

struct DelayCalculatorFrameInfo {
    MediaTime time;
    float energy = 0;

    // A frame is known by its index.
    std::int64_t id() const { return time.value; }

    friend bool operator==(const DelayCalculatorFrameInfo& a, const DelayCalculatorFrameInfo& b)
    {
        return a.time == b.time && a.energy == b.energy;
    }
};

} // namespace vantle
