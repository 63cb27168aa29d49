// Byte counts of the machine's network interfaces: a reading holds the totals since the
// interfaces came up, a history entry the difference between two readings.
#pragma once

#include <cstdint>

namespace vantle {

struct DataUsageInfo {
    std::uint64_t wifiReceived = 0;              // Ethernet and Wi-Fi
    std::uint64_t wifiSent = 0;
    std::uint64_t wirelessWanDataReceived = 0;   // cellular modems
    std::uint64_t wirelessWanDataSent = 0;

    // Field by field, modulo 2^64: a counter that went down (wrapped, or an interface that
    // went away) gives 2^64 minus the drop, never a negative number.
    friend DataUsageInfo operator-(const DataUsageInfo& current, const DataUsageInfo& previous)
    {
        return {current.wifiReceived - previous.wifiReceived, current.wifiSent - previous.wifiSent,
                current.wirelessWanDataReceived - previous.wirelessWanDataReceived,
                current.wirelessWanDataSent - previous.wirelessWanDataSent};
    }
    friend bool operator==(const DataUsageInfo&, const DataUsageInfo&) = default;
};

} // namespace vantle
