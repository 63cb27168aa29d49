// Cumulative CPU ticks of all processors of the machine, as the kernel counts them.
#pragma once

#include <cstdint>

namespace vantle {

struct HostCPULoadInfo {
    enum State { User, System, Idle, Nice, StateCount };
    std::uint32_t cpu_ticks[StateCount] = {0, 0, 0, 0};

    friend bool operator==(const HostCPULoadInfo&, const HostCPULoadInfo&) = default;
};

} // namespace vantle
