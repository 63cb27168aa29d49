// The consumer end shared by the buffer-queue channels and the headphone output: a ring
// of stereo float audio written by one producer thread and read by one consumer thread,
// read with drift compensation (a backlog that stays above a threshold over a window is
// skipped with a short crossfade), optionally through a rate converter to the consumer's
// rate. A read the ring cannot serve reports a shortfall; the caller plays silence.
//
// Threads: made and freed on a non-real-time thread; enqueue() on the producer thread,
// pull() on the consumer thread; neither allocates, locks nor waits.
#pragma once

#include "app/audio/engine/AEAudioRingBuffer.h"
#include "app/audio/engine/AEAudioTypes.h"
#include "app/audio/engine/AEDriftCompensation.h"
#include "app/audio/engine/AESampleRateConverter.h"

#include <atomic>
#include <cstdint>

namespace vantle {

class VKDriftCompensatedRing {
public:
    struct Parameters {
        std::uint32_t channels = 2;
        double ringRate = 48000;        // the rate of the ring's content
        double consumerRate = 48000;    // the rate pull() delivers; a converter runs when they differ by > 0.1
        AEDriftCompensation::Constants drift = AEDriftCompensation::headphoneOutput;
    };

    explicit VKDriftCompensatedRing(const Parameters& parameters);
    ~VKDriftCompensatedRing();
    VKDriftCompensatedRing(const VKDriftCompensatedRing&) = delete;
    VKDriftCompensatedRing& operator=(const VKDriftCompensatedRing&) = delete;

    // False when the ring's memory (or a needed converter) could not be made: enqueues
    // then fail and pulls find nothing.
    bool isValid() const { return valid_; }
    const Parameters& parameters() const { return parameters_; }
    bool hasConverter() const { return converter_.isConfigured(); }

    // Producer: `frames` frames of a non-interleaved list with `channels` buffers. False
    // when they do not fit (dropped).
    bool enqueue(const AudioBufferList* list, std::uint32_t frames);
    // Frames stored now (either side; a snapshot).
    std::uint32_t availableFrames();

    // Consumer: fills `frames` frames of `output` (at least `channels` buffers of
    // consumerRate audio). False on a shortfall: `output` is then left for the caller to
    // silence.
    bool pull(const AudioBufferList* output, std::uint32_t frames);

    std::uint32_t lowWaterMark() const { return drift_.lowWaterMark(); }
    std::uint32_t lowWaterMarkSampleCount() const { return drift_.lowWaterMarkSampleCount(); }
    // Skips made so far and frames they dropped, for diagnostics and tests.
    std::uint64_t skipCount() const { return skips_.load(std::memory_order_relaxed); }
    std::uint64_t skippedFrames() const { return skippedFrames_.load(std::memory_order_relaxed); }

private:
    bool compensatedRead(const AudioBufferList* output, std::uint32_t frames);
    static std::uint32_t supplyConverter(void* context, AudioBufferList* input, std::uint32_t frames);

    Parameters parameters_;
    bool valid_ = false;
    AEAudioRingBuffer ring_{};
    bool hasRing_ = false;
    AEDriftCompensation drift_;
    AESampleRateConverter converter_;
    std::atomic<std::uint64_t> skips_{0};
    std::atomic<std::uint64_t> skippedFrames_{0};
    bool converterShort_ = false;
};

} // namespace vantle
