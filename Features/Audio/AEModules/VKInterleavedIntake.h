// Brings captured sound into a channel's format on the producer's thread: interleaved
// float frames of any channel count and rate become non-interleaved frames of the
// channel's count and rate, delivered in chunks no longer than the buffer made at
// construction. Channels are mapped (one channel feeds every output channel; of more
// channels than outputs the first ones are taken, and a single output gets their mean);
// a rate that differs is converted by linear interpolation, continuous across calls.
//
// Threads: made on the main thread (it allocates its chunk buffer); convert() runs on one
// producer thread at a time and neither allocates, locks nor waits.
#pragma once

#include "app/audio/engine/AEAudioTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vantle {

class VKInterleavedIntake {
public:
    static constexpr std::uint32_t maximumInputChannels = 32;

    // Receives each converted chunk; false stops the conversion.
    using Sink = bool (*)(void* context, const AudioBufferList* chunk, std::uint32_t frames);

    VKInterleavedIntake(std::uint32_t outputChannels, double outputRate, std::uint32_t chunkFrames);
    VKInterleavedIntake(const VKInterleavedIntake&) = delete;
    VKInterleavedIntake& operator=(const VKInterleavedIntake&) = delete;

    std::uint32_t outputChannels() const { return outputChannels_; }
    double outputRate() const { return outputRate_; }
    std::uint32_t chunkFrames() const { return chunkFrames_; }

    // Converts `frames` frames of `channels` interleaved channels at `rate`. False for a
    // malformed delivery (no channels, more than maximumInputChannels, a rate that is not
    // positive) or when the sink refused a chunk; the chunks before it were delivered.
    bool convert(const float* interleaved, std::uint32_t frames, std::uint32_t channels, double rate, Sink sink,
                 void* context);

    // Forgets the interpolation history (the next delivery starts afresh).
    void reset();

private:
    float inputSample(const float* interleaved, std::uint32_t frame, std::uint32_t channel) const;
    bool flush(std::uint32_t frames, Sink sink, void* context);

    std::uint32_t outputChannels_;
    double outputRate_;
    std::uint32_t chunkFrames_;
    std::vector<float> samples_;   // chunkFrames_ per output channel
    AudioBufferListStorage<maximumInputChannels> chunk_;

    // The delivery's format, and the interpolation state carried between calls.
    std::uint32_t inputChannels_ = 0;
    double inputRate_ = 0;
    bool hasPrevious_ = false;
    double position_ = 0;   // of the next output frame, in input frames after `previous_`
    std::array<float, maximumInputChannels> previous_{};
};

} // namespace vantle
