// CPU and memory use of one process as /proc reports them. The CPU figure is the sum of
// its threads' usage since the previous reading (for a thread seen for the first time:
// since it started), in percent of one processor. Not thread-safe: one reader at a time.
#pragma once

#include "metrics/HostCPULoadInfo.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace vantle {

class ProcessStatistics {
public:
    // `pid` is a number or "self"; `procRoot` the /proc to read.
    explicit ProcessStatistics(QString pid = QStringLiteral("self"), QString procRoot = QStringLiteral("/proc"));

    // Percent of one processor (a process busy on several exceeds 100); 0 when the process
    // has no threads listed, -1 when it or one of its threads cannot be read.
    double threadCPUPercentage();
    // Resident plus swapped-out bytes; nothing when the process cannot be read.
    std::optional<std::uint64_t> memoryFootprint() const;
    // The machine's CPU ticks; nothing when /proc/stat cannot be read.
    std::optional<HostCPULoadInfo> hostCPULoad() const;

    // The monotonic clock the CPU figure's intervals are measured on (a test's clock).
    using Clock = std::function<std::chrono::nanoseconds()>;
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // Clock ticks per second of the task times (a test's tree).
    void setTicksPerSecond(long ticks) { ticksPerSecond_ = ticks; }

private:
    QString path(const QString& relative) const;

    QString pid_;
    QString procRoot_;
    Clock clock_;
    long ticksPerSecond_;
    std::optional<std::chrono::nanoseconds> previousTime_;
    std::map<QString, std::uint64_t> previousTicks_;   // by thread id
};

} // namespace vantle
