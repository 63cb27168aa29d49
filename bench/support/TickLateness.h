// How late the frame clock's ticks came: each tick's phase within the grid of slots the
// ticks keep, measured from the earliest phase of any tick (the first tick may itself
// have come late). A tick more than `leewayMs` after its slot counts as late.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace vantle::bench {

struct TickLateness {
    int late = 0;
    double worstMs = 0;
    double ticksPerSecond = 0;

    static TickLateness of(const std::vector<std::chrono::steady_clock::time_point>& ticks, double intervalMs,
                           double leewayMs = 3.0)
    {
        TickLateness result;
        if (ticks.size() < 2) return result;
        const auto t0 = ticks.front();
        std::vector<double> phases;
        phases.reserve(ticks.size());
        for (const auto& t : ticks) {
            const double sinceStart = std::chrono::duration<double, std::milli>(t - t0).count();
            double phase = std::fmod(sinceStart, intervalMs);
            if (phase >= intervalMs / 2) phase -= intervalMs;
            phases.push_back(phase);
        }
        const double earliest = *std::min_element(phases.begin(), phases.end());
        for (double phase : phases) {
            result.worstMs = std::max(result.worstMs, phase - earliest);
            if (phase - earliest > leewayMs) ++result.late;
        }
        const double span = std::chrono::duration<double>(ticks.back() - t0).count();
        result.ticksPerSecond = double(ticks.size() - 1) / span;
        return result;
    }
};

} // namespace vantle::bench
