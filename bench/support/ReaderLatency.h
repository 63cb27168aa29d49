// The figures of frames handed to the virtual camera against what its reader received:
// latency from hand-over to arrival (mean, median, 95th and 99th percentile, worst) and
// the frames that never arrived. Times are CLOCK_MONOTONIC nanoseconds by frame number.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vantle::bench {

struct ReaderLatency {
    using Times = std::map<std::uint32_t, std::int64_t>;

    std::vector<double> sortedMs;   // of the frames that arrived
    double sent = 0;

    static ReaderLatency of(const Times& handedOver, const Times& arrival)
    {
        ReaderLatency result;
        result.sent = double(handedOver.size());
        for (const auto& [number, at] : handedOver)
            if (auto it = arrival.find(number); it != arrival.end()) result.sortedMs.push_back(double(it->second - at) * 1e-6);
        std::sort(result.sortedMs.begin(), result.sortedMs.end());
        return result;
    }

    double percentile(double p) const
    {
        return sortedMs[std::min(sortedMs.size() - 1, std::size_t(p * double(sortedMs.size())))];
    }

    // Sets `<prefix>_mean_ms` and the rest; with `counts`, also frames_sent,
    // frames_received and frames_lost. False (nothing set) when no frame arrived.
    bool report(benchmark::State& state, const std::string& prefix, bool counts = true) const
    {
        if (sortedMs.empty()) return false;
        double sum = 0;
        for (double l : sortedMs) sum += l;
        state.counters[prefix + "_mean_ms"] = sum / double(sortedMs.size());
        state.counters[prefix + "_p50_ms"] = percentile(0.5);
        state.counters[prefix + "_p95_ms"] = percentile(0.95);
        state.counters[prefix + "_p99_ms"] = percentile(0.99);
        state.counters[prefix + "_max_ms"] = sortedMs.back();
        if (counts) {
            state.counters["frames_sent"] = sent;
            state.counters["frames_received"] = double(sortedMs.size());
            state.counters["frames_lost"] = sent - double(sortedMs.size());
        }
        return true;
    }
};

} // namespace vantle::bench
