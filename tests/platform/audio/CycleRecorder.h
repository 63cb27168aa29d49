// A stream callback for tests: counts cycles and checks each one on the data thread
// (channel count, frame count, sample-time continuity) without allocating, and either
// writes a tone (output streams) or keeps the peak it read (input streams).
#pragma once

#include "platform/audio/AudioIOCallback.h"

#include <atomic>
#include <cmath>
#include <cstdint>

namespace vantle::test {

// Expected to be driven by one thread at a time: process() is the sole writer here, and the atomic
// fields let the test thread poll the counts while cycles still arrive.
class CycleRecorder : public AudioIOCallback {
public:
    // At 1000 Hz and 48000 frames a second the step is 2*pi/48, about 0.131 radians, so a period
    // takes 48 frames. A toneHz of 0 gives a step of 0, which makes process() read the channels
    // instead of writing them.
    explicit CycleRecorder(double toneHz = 0, float amplitude = 0.5f, double rate = 48000)
        : step_(2 * M_PI * toneHz / rate), amplitude_(amplitude)
    {
    }

    void process(const AudioIOCycle& cycle) override
    {
        cycles.fetch_add(1);
        lastFrames.store(cycle.frames);
        if (cycle.frames > maxFrames.load()) maxFrames.store(cycle.frames);
        if (cycle.frames < minFrames.load()) minFrames.store(cycle.frames);
        channels.store(cycle.channelCount);
        // The first cycle may start at any non-negative time, since -1 means nothing is expected
        // yet. A cycle at 256 with 256 frames makes 512 the next expected time; a jump counts
        // once, because the expectation is then taken from the cycle that jumped.
        if (expectedSampleTime_ >= 0 && cycle.sampleTime != expectedSampleTime_) discontinuities.fetch_add(1);
        expectedSampleTime_ = cycle.sampleTime + cycle.frames;
        if (cycle.hostTime < lastHostTime_) hostTimeBackwards.fetch_add(1);
        lastHostTime_ = cycle.hostTime;
        frames.fetch_add(cycle.frames);
        float peakSeen = 0;
        for (std::uint32_t f = 0; f < cycle.frames; ++f) {
            const float value = step_ > 0 ? amplitude_ * float(std::sin(phase_)) : 0.0f;
            phase_ += step_;
            for (std::uint32_t c = 0; c < cycle.channelCount; ++c) {
                if (step_ > 0)
                    cycle.channels[c][f] = value;
                else
                    peakSeen = std::max(peakSeen, std::fabs(cycle.channels[c][f]));
            }
        }
        if (peakSeen > peak.load()) peak.store(peakSeen);
    }

    std::atomic<std::uint64_t> cycles{0};
    std::atomic<std::uint64_t> frames{0};
    std::atomic<std::uint32_t> lastFrames{0};
    std::atomic<std::uint32_t> maxFrames{0};
    // Starts at the largest value so that the first cycle's frame count replaces it.
    std::atomic<std::uint32_t> minFrames{UINT32_MAX};
    std::atomic<std::uint32_t> channels{0};
    std::atomic<std::uint32_t> discontinuities{0};
    std::atomic<std::uint32_t> hostTimeBackwards{0};
    std::atomic<float> peak{0};

private:
    double step_;
    float amplitude_;
    double phase_ = 0;
    double expectedSampleTime_ = -1;
    std::uint64_t lastHostTime_ = 0;
};

} // namespace vantle::test
