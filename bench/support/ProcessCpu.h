// The CPU time the whole process has used so far (every thread, user and system), in
// seconds.
#pragma once

#include <ctime>

namespace vantle::bench {

inline double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

} // namespace vantle::bench
