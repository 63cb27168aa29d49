// The sampler of the metrics charts: twice a second it measures the process's CPU load
// and memory footprint and the machine's network traffic since the previous sample, and
// keeps short histories of them as published members the chart view draws. One shared
// instance, made on first use and kept until exit. Main thread only: the timer runs on
// the main event loop and the members change there.
#pragma once

#include "metrics/DataUsageInfo.h"
#include "metrics/HostCPULoadInfo.h"
#include "metrics/ProcessStatistics.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QTimer>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace vantle {

class MetricsState : public ObservableObject {
    Q_OBJECT
public:
    using TimeStamp = std::chrono::system_clock::time_point;

    // `statistics` and `procRoot` say which process and which /proc are sampled (a test's
    // child or tree); the shared instance samples this process.
    explicit MetricsState(ProcessStatistics statistics = ProcessStatistics(),
                          QString procRoot = QStringLiteral("/proc"), QObject* parent = nullptr);

    static MetricsState& shared();

    Published<std::vector<std::int64_t>> cpuLive{this, {}};           // percent, oldest first
    Published<std::map<TimeStamp, DataUsageInfo>> networkLive{this, {}};
    Published<std::vector<float>> memoryLive{this, {}};               // MiB, oldest first
    Published<float> latestMemoryValue{this, 0};
    Published<std::int64_t> latestCpuPercentage{this, 0};

    std::int64_t limit = 30;
    double updateFrequency = 0.5;

    // Samples once at once and (re)starts the repeating timer: one timer however often
    // it is called.
    void startSampling();
    // One sample: CPU, network, memory, in this order (the timer's action).
    void updateMetrics();
    void updateCPULoad();
    void updateNetworkUsage();
    void updateMemoryUsage();

    double threadCPUPercentage();
    HostCPULoadInfo currentLoad();

    bool isSampling() const { return timer_.isActive(); }
    static constexpr std::size_t networkHistoryLength = 121;

    std::optional<HostCPULoadInfo> currentCPULoad, previousCPULoad;
    std::optional<DataUsageInfo> currentDataUsageInfo, previousDataUsageInfo;

private:
    template <typename T>
    void appendTrimmed(Published<std::vector<T>>& history, T value);

    ProcessStatistics statistics_;
    QString procRoot_;
    QTimer timer_;
};

} // namespace vantle
