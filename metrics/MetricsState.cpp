/*
 * Turns readings of /proc into the histories and latest figures that the charts draw.
 * startSampling takes one sample and starts the timer, whose timeouts run updateMetrics again. The
 * CPU and memory steps share appendTrimmed; the network step subtracts counters and so needs an
 * earlier reading before it can add an entry.
 */
#include "metrics/MetricsState.h"

#include "metrics/DataUsage.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace vantle {

namespace {

// Design-time previews set this; the sampler only says so.
bool runningForPreviews()
{
    static const bool previews = qgetenv("XCODE_RUNNING_FOR_PREVIEWS") == "1";
    return previews;
}

} // namespace

MetricsState::MetricsState(ProcessStatistics statistics, QString procRoot, QObject* parent)
    : ObservableObject(parent), statistics_(std::move(statistics)), procRoot_(std::move(procRoot))
{
    if (runningForPreviews()) std::fputs("We're in Xcode preview, don't do anything on MetricsState.init \n", stdout);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &MetricsState::updateMetrics);
}

MetricsState& MetricsState::shared()
{
    // A pointer, so no destructor runs among the static objects at exit, when the Qt application
    // may be gone.
    static MetricsState* const instance = new MetricsState;   // kept until exit
    return *instance;
}

void MetricsState::startSampling()
{
    updateMetrics();
    // updateFrequency is the interval in seconds: 0.5 becomes 500 ms. A changed value takes effect
    // at the next call.
    timer_.start(int(std::lround(updateFrequency * 1000)));   // replaces a running timer
}

void MetricsState::updateMetrics()
{
    updateCPULoad();
    updateNetworkUsage();
    updateMemoryUsage();
}

template <typename T>
void MetricsState::appendTrimmed(Published<std::vector<T>>& history, T value)
{
    // Trimming comes before the append, so a full history holds limit + 1 values: 31 for a limit
    // of 30.
    std::vector<T> values = history.get();
    while (std::int64_t(values.size()) > limit) values.erase(values.begin());
    values.push_back(value);
    history = std::move(values);
}

void MetricsState::updateCPULoad()
{
    previousCPULoad = currentCPULoad;
    currentCPULoad = currentLoad();
    const double percentage = threadCPUPercentage();
    const std::int64_t value = std::llround(percentage);   // halves away from zero
    appendTrimmed(cpuLive, value);
    latestCpuPercentage = value;
}

double MetricsState::threadCPUPercentage() { return statistics_.threadCPUPercentage(); }

HostCPULoadInfo MetricsState::currentLoad()
{
    // Cleared so that the message below cannot print a leftover error number.
    errno = 0;
    if (const auto load = statistics_.hostCPULoad()) return *load;
    std::printf("Error  - %s: currentLoad() - kern_result_t = %d\n", __FILE__, errno);
    std::fflush(stdout);
    return {};
}

void MetricsState::updateNetworkUsage()
{
    previousDataUsageInfo = currentDataUsageInfo;
    currentDataUsageInfo = DataUsage::readCounters(procRoot_);
    // The first reading is only the baseline for the next one.
    if (!previousDataUsageInfo) return;
    const DataUsageInfo delta = *currentDataUsageInfo - *previousDataUsageInfo;
    // At most 121 entries remain after the insertion, which span 120 intervals: one minute at 0.5
    // s each.
    auto entries = networkLive.get();
    while (entries.size() >= networkHistoryLength) entries.erase(entries.begin());
    entries[std::chrono::system_clock::now()] = delta;
    networkLive = std::move(entries);
}

void MetricsState::updateMemoryUsage()
{
    const std::uint64_t bytes = statistics_.memoryFootprint().value_or(0);
    // 2^-20 turns bytes into MiB: 52428800 becomes 50.
    const float megabytes = float(bytes) * std::ldexp(1.0f, -20);
    appendTrimmed(memoryLive, megabytes);
    latestMemoryValue = megabytes;
}

} // namespace vantle
