// Drift compensation for a consumer reading a ring that another clock fills. The consumer
// watches the smallest surplus of stored frames over a window; when that surplus stays
// above a threshold it discards it in one jump, hidden by a short crossfade from the audio
// that would have played into the audio after the jump. It only ever drops frames: a
// producer slower than its consumer shows as occasional shortfalls (one cycle of silence
// each), never as stretched audio.
//
// One object per consumer, owned by it. The constructor runs on the main thread; pull()
// runs on the consumer's audio thread and neither allocates nor locks.
#pragma once

#include "app/audio/engine/AEAudioRingBuffer.h"
#include "app/audio/engine/AEAudioTypes.h"

#include <atomic>
#include <cstdint>

namespace vantle {

class AEDriftCompensation {
public:
    static constexpr std::uint32_t minimumSkipFrames = 24;
    static constexpr std::uint32_t maximumCrossfadeFrames = 256;
    static constexpr std::uint32_t maximumChannels = 8;

    // The window, in seconds of the ring's rate, and the surplus that is skipped at once.
    struct Constants {
        double windowSeconds;
        std::uint32_t earlyThreshold;
    };
    static constexpr Constants bufferQueueChannel{3.0, 3800};
    static constexpr Constants headphoneOutput{2.0, 4096};
    static constexpr Constants microphoneInput{2.0, 2048};

    AEDriftCompensation(Constants constants, double sampleRate);

    // The rate of the ring's content (any thread; read at the next pull).
    void setSampleRate(double sampleRate) { sampleRateCache_.store(sampleRate, std::memory_order_relaxed); }
    double sampleRate() const { return sampleRateCache_.load(std::memory_order_relaxed); }

    // Reads *ioFrames frames from `ring` into `output`, compensating. False when the ring
    // held fewer than asked: then nothing was read, *ioFrames is 0 and the caller supplies
    // silence.
    bool pull(AEAudioRingBuffer* ring, std::uint32_t* ioFrames, const AudioBufferList* output);

    // Window state, for the consumer's diagnostics and for tests.
    std::uint32_t lowWaterMark() const { return lowWaterMark_; }
    std::uint32_t lowWaterMarkSampleCount() const { return lowWaterMarkSampleCount_; }
    // Frames discarded by the last pull (0 when it did not skip) and its crossfade length.
    std::uint32_t lastSkip() const { return lastSkip_; }
    std::uint32_t lastCrossfade() const { return lastCrossfade_; }

private:
    const Constants constants_;
    std::atomic<double> sampleRateCache_;
    std::uint32_t lowWaterMark_ = 0;
    std::uint32_t lowWaterMarkSampleCount_ = 0;
    std::uint32_t lastSkip_ = 0;
    std::uint32_t lastCrossfade_ = 0;
    // The crossfade's "before" audio, inside the object so the audio thread never allocates.
    float crossfadeSamples_[maximumChannels][maximumCrossfadeFrames] = {};
    AudioBufferListStorage<maximumChannels> crossfadeBuffer_;
};

} // namespace vantle
