// A pull-mode sample-rate converter for the audio threads: asked for a number of output
// frames, it pulls as much input as it needs through an input function and resamples it.
//
// Contract: configure(), setInput() and the destructor run on the main thread (they
// allocate); convert() and reset() run on one audio thread at a time and neither
// allocate, lock nor wait. Never configure a converter while an audio thread may be
// converting with it: build a new one and swap it in instead.
#pragma once

#include "app/audio/engine/AEAudioTypes.h"

#include <cstdint>
#include <vector>

namespace vantle {

class AESampleRateConverter {
public:
    enum class Quality { best, medium, fastest };

    // Fills up to `frames` frames into each buffer of `input` (non-interleaved float, one
    // buffer per input channel, owned by the converter and `frames` long) and returns how
    // many frames it delivered. 0 means the input ran short: the conversion then ends with
    // silence. Called on the converting thread, from inside convert().
    using InputFunction = std::uint32_t (*)(void* context, AudioBufferList* input, std::uint32_t frames);

    // Output frames one convert() call can serve without pulling in several steps; a
    // larger request is served in slices of this size.
    static constexpr std::uint32_t defaultMaximumFrames = 4096;
    // convert()'s status when the input ran short.
    static constexpr OSStatus inputShortStatus = -1;

    AESampleRateConverter();
    ~AESampleRateConverter();
    AESampleRateConverter(const AESampleRateConverter&) = delete;
    AESampleRateConverter& operator=(const AESampleRateConverter&) = delete;

    // (Re)builds the converter for `channels` non-interleaved float channels from
    // `inputRate` to `outputRate`; false (logged) for rates or channel counts it cannot
    // serve or when the resampler cannot be made. Main thread.
    bool configure(double inputRate, double outputRate, std::uint32_t channels,
                   std::uint32_t maximumFrames = defaultMaximumFrames, Quality quality = Quality::medium);
    // Where input comes from. Main thread, before converting.
    void setInput(InputFunction function, void* context);

    bool isConfigured() const { return state_ != nullptr; }
    double inputRate() const { return inputRate_; }
    double outputRate() const { return outputRate_; }
    std::uint32_t channels() const { return channels_; }
    std::uint32_t maximumFrames() const { return maximumFrames_; }

    // Fills exactly `frames` frames of every buffer of `output` (non-interleaved float;
    // buffers beyond the converter's channels get silence) and returns 0, or
    // inputShortStatus when the input function delivered nothing: what was converted up to
    // then stays, the rest is silence, and the converter starts afresh on the next call
    // (input it held back is dropped; the input function consumed nothing for the short
    // request). An unconfigured converter gives silence and inputShortStatus.
    OSStatus convert(AudioBufferList* output, std::uint32_t frames);

    // Drops held-back input and the filter's history.
    void reset();

private:
    static long supplyInput(void* self, float** data);
    void release();

    void* state_ = nullptr;
    InputFunction input_ = nullptr;
    void* inputContext_ = nullptr;
    double inputRate_ = 0;
    double outputRate_ = 0;
    double ratio_ = 1;
    std::uint32_t channels_ = 0;
    std::uint32_t maximumFrames_ = 0;
    std::uint32_t maximumInputFrames_ = 0;
    std::uint32_t inputRequest_ = 0;  // input frames asked of the input function per pull
    bool inputShort_ = false;
    std::vector<float> planarInput_;       // maximumInputFrames_ per channel
    std::vector<float> interleavedInput_;  // the same, interleaved for the resampler
    std::vector<float> interleavedOutput_;
    std::vector<unsigned char> inputListStorage_;
};

} // namespace vantle
