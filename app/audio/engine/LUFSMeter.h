// A loudness meter as the channels and the two mixes own it: made and kept on the main
// thread, fed by the render thread through its block processor (`loudnessMeter`), read by
// the audio panels from any thread.
#pragma once

#include "app/audio/engine/LUFSMeterable.h"
#include "app/audio/engine/VKLoudnessMeter.h"

namespace vantle {

class LUFSMeter final : public LUFSMeterable {
public:
    // `samplesPerBlock` and `timesUpdatedPerSecond` are the callers' figures (512 and 1);
    // the block processor takes cycles of any length and refreshes its values every
    // VKLoudnessMeter::updateIntervalSeconds, so that the panels' meters move smoothly.
    LUFSMeter(int rate, int channels, int samplesPerBlock, int timesUpdatedPerSecond);

    // Main thread: clears the accumulated loudness.
    void reset() { loudnessMeter.reset(); }

    float momentary() const { return loudnessMeter.momentary(); }
    float shortTerm() const { return loudnessMeter.shortTerm(); }
    float maximumMomentary() const { return loudnessMeter.maximumMomentary(); }
    float maximumShortTerm() const { return loudnessMeter.maximumShortTerm(); }
    float integrated() const { return loudnessMeter.integrated(); }
    // The readings as the panels take them.
    float integratedLoudness() const override { return integrated(); }
    float maximumMomentaryLoudness() const override { return maximumMomentary(); }
    float maximumShortTermLoudness() const override { return maximumShortTerm(); }
    float momentaryLoudness() const override { return momentary(); }
    float shortTermLoudness() const override { return shortTerm(); }

    int samplesPerBlock() const { return samplesPerBlock_; }
    int timesUpdatedPerSecond() const { return timesUpdatedPerSecond_; }

    VKLoudnessMeter loudnessMeter;

private:
    const int samplesPerBlock_;
    const int timesUpdatedPerSecond_;
};

} // namespace vantle
