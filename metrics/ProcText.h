// Readers of the kernel's process and system files under /proc. Each takes the file's
// text as read and returns nothing for text it cannot make sense of; none of them trusts
// a length, a field count or a number in the text.
#pragma once

#include "metrics/DataUsageInfo.h"
#include "metrics/HostCPULoadInfo.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantle {

class ProcText {
public:
    // A task's CPU time and start, from <pid>/stat or <pid>/task/<tid>/stat, in clock ticks.
    struct TaskTimes {
        std::uint64_t userTicks = 0;
        std::uint64_t systemTicks = 0;
        std::uint64_t startTicks = 0;   // after boot
        char state = '?';
    };
    // The command name in parentheses may hold blanks and parentheses itself: the fields
    // are counted from its last closing parenthesis.
    static std::optional<TaskTimes> taskTimes(std::string_view stat);

    // The aggregate "cpu" line of /proc/stat; the counters are kept to 32 bits, as the
    // machine's load record holds them.
    static std::optional<HostCPULoadInfo> hostCPULoad(std::string_view stat);

    // The seconds since boot, the first number of /proc/uptime.
    static std::optional<double> uptime(std::string_view text);

    // The physical footprint in bytes: resident plus swapped-out memory, from the "Rss:"
    // and "Swap:" lines of smaps_rollup (or "VmRSS:" and "VmSwap:" of status). Nothing
    // when no resident figure is there.
    static std::optional<std::uint64_t> memoryFootprint(std::string_view text);

    // The byte counters of /proc/net/dev summed by kind of interface: Ethernet and Wi-Fi
    // ("en", "eth", "wl") and cellular ("ww", "pdp_ip"); the others add nothing. Lines
    // that do not parse are skipped; nothing when the text has no interface table at all.
    static std::optional<DataUsageInfo> networkCounters(std::string_view netDev);
};

} // namespace vantle
