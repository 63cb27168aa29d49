// How often the device units lost audio or bent it, for diagnostics and benchmarks:
// process-wide totals over every device unit, counted on the audio threads with relaxed
// atomic increments (no lock, no allocation) and read from any thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace vantle {

struct AEAudioGlitchCounts {
    // Input cycles the unit's ring had no room for: dropped (overruns).
    std::atomic<std::uint64_t> inputOverruns{0};
    // Reads of an input that found fewer frames than asked: silence instead (underruns).
    std::atomic<std::uint64_t> inputUnderruns{0};
    // Drift corrections that discarded a surplus of stored frames.
    std::atomic<std::uint64_t> driftSkips{0};
    // Device cycles a unit's stream was not called for: its thread ran so late that the
    // graph went on without it (the sound of those cycles is lost).
    std::atomic<std::uint64_t> inputCyclesMissed{0};
    std::atomic<std::uint64_t> outputCyclesMissed{0};

    static void count(std::atomic<std::uint64_t>& counter) { counter.fetch_add(1, std::memory_order_relaxed); }
};

inline AEAudioGlitchCounts AEAudioGlitches;

} // namespace vantle
