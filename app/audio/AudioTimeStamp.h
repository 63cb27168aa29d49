// A point on the audio clock: a position in sample frames and the host clock's ticks at
// that position.
#pragma once

#include <cstdint>

namespace vantle {

struct AudioTimeStamp {
    double mSampleTime = 0;
    std::uint64_t mHostTime = 0;
};

} // namespace vantle
