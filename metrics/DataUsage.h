// Reads the machine's interface byte counters (the network traffic the metrics chart).
#pragma once

#include "metrics/DataUsageInfo.h"

#include <QString>

namespace vantle {

class DataUsage {
public:
    // The totals of the Ethernet, Wi-Fi and cellular interfaces; all zero when the
    // counters cannot be read. `procRoot` is the /proc to read (a test's tree).
    static DataUsageInfo readCounters(const QString& procRoot = QStringLiteral("/proc"));
};

} // namespace vantle
