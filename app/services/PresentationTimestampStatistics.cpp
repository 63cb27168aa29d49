#include "app/services/PresentationTimestampStatistics.h"

#include <chrono>

namespace vantle {

PresentationTimestampStatistics::Timebase PresentationTimestampStatistics::hostTimebase()
{
    return [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
}

} // namespace vantle
