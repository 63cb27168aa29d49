/*
 * Delays each channel through its own circular line and mixes the result with the dry input,
 * feeding a low-passed copy back into the line. Parameters are atomics that process loads once per
 * call, so a change takes effect at the next block. allocate sizes the lines from the output
 * format and has to run before process; reset silences them but keeps their size.
 */
#include "app/audio/engine/AEDelayUnit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vantle {

namespace {

struct Range {
    double minimum, maximum;
};
// Indexed by parameter id, so the order must match the Parameter enum. The cutoff's upper bound is
// independent of the sample rate; process handles values at or above half the rate.
constexpr Range ranges[4] = {{0, 100}, {0, AEDelayUnit::maximumDelaySeconds}, {-100, 100}, {10, 1e6}};

} // namespace

AudioComponentDescription AEDelayUnit::description()
{
    return AEComponentDescriptionMake(AEFourCharCodeFromString("appl"), AEFourCharCodeFromString("aufx"),
                                      AEFourCharCodeFromString("dely"));
}

OSStatus AEDelayUnit::getParameter(std::uint32_t id, double* value) const
{
    if (id >= 4) return AEAudioUnitErrInvalidParameter;
    *value = parameters_[id].load(std::memory_order_relaxed);
    return 0;
}

OSStatus AEDelayUnit::setParameter(std::uint32_t id, double value)
{
    // std::clamp would let NaN through, so non-finite values are refused before it.
    if (id >= 4 || !std::isfinite(value)) return AEAudioUnitErrInvalidParameter;
    parameters_[id].store(std::clamp(value, ranges[id].minimum, ranges[id].maximum), std::memory_order_relaxed);
    return 0;
}

OSStatus AEDelayUnit::allocate()
{
    const AudioStreamBasicDescription& format = streamFormat(Scope::output);
    channels_ = format.mChannelsPerFrame;
    rate_ = format.mSampleRate;
    // At 48000 Hz this is 96001 frames, while the longest delay is 96000, so the unsigned read
    // index in process cannot drop below zero.
    lineFrames_ = std::uint32_t(std::ceil(maximumDelaySeconds * rate_)) + 1;
    lines_.assign(std::size_t(channels_) * lineFrames_, 0.0f);
    lowpass_.assign(channels_, 0.0f);
    input_.assign(std::size_t(channels_) * maximumFramesPerSlice(), 0.0f);
    inputList_.assign(audioBufferListSize(channels_), 0);
    auto* list = reinterpret_cast<AudioBufferList*>(inputList_.data());
    list->mNumberBuffers = channels_;
    writeIndex_ = 0;
    return 0;
}

void AEDelayUnit::deallocate()
{
    lines_ = {};
    lowpass_ = {};
    input_ = {};
    inputList_ = {};
}

OSStatus AEDelayUnit::reset()
{
    std::fill(lines_.begin(), lines_.end(), 0.0f);
    std::fill(lowpass_.begin(), lowpass_.end(), 0.0f);
    writeIndex_ = 0;
    return 0;
}

OSStatus AEDelayUnit::process(const AudioTimeStamp* timestamp, std::uint32_t frames, AudioBufferList* output)
{
    auto* input = reinterpret_cast<AudioBufferList*>(inputList_.data());
    for (std::uint32_t c = 0; c < channels_; ++c) {
        input->mBuffers[c].mNumberChannels = 1;
        input->mBuffers[c].mData = input_.data() + std::size_t(c) * maximumFramesPerSlice();
        input->mBuffers[c].mDataByteSize = frames * sizeof(float);
    }
    // A failed pull returns before the lines, filter states or write index change.
    if (const OSStatus status = pullInput(timestamp, frames, input); status != 0) return status;

    const float wet = float(parameters_[wetDryMix].load(std::memory_order_relaxed) / 100.0);
    const float dry = 1.0f - wet;
    const float gain = float(parameters_[feedback].load(std::memory_order_relaxed) / 100.0);
    const auto delay = std::uint32_t(std::lround(parameters_[delayTime].load(std::memory_order_relaxed) * rate_));
    const double cutoff = parameters_[lopassCutoff].load(std::memory_order_relaxed);
    // One-pole coefficient: 15000 Hz at a rate of 48000 gives about 0.86. From half the rate up it
    // is 1, which makes the state equal to the delayed sample and so turns the filter off.
    const float smoothing = cutoff >= rate_ / 2 ? 1.0f : float(1.0 - std::exp(-2.0 * M_PI * cutoff / rate_));

    const std::uint32_t channels = std::min(channels_, output->mNumberBuffers);
    for (std::uint32_t c = 0; c < channels; ++c) {
        const float* in = static_cast<const float*>(input->mBuffers[c].mData);
        float* out = static_cast<float*>(output->mBuffers[c].mData);
        float* line = lines_.data() + std::size_t(c) * lineFrames_;
        float state = lowpass_[c];
        // Each channel starts from the same write position; the shared index advances once, after
        // the loop.
        std::uint32_t write = writeIndex_;
        for (std::uint32_t n = 0; n < frames; ++n) {
            const float x = in[n];
            float delayed;
            // Without delay there is no earlier sample to feed back. The input is still recorded,
            // so a delay set later finds real history in the line.
            if (delay == 0) {
                delayed = x;
                line[write] = x;
            } else {
                // Adding the line length before subtracting keeps the unsigned index from
                // wrapping: write 0 with a delay of 480 in 96001 frames reads slot 95521. Only the
                // feedback goes through the filter; the output takes the delayed sample as it is.
                delayed = line[(write + lineFrames_ - delay) % lineFrames_];
                state += smoothing * (delayed - state);
                line[write] = x + gain * state;
            }
            out[n] = dry * x + wet * delayed;
            if (++write == lineFrames_) write = 0;
        }
        lowpass_[c] = state;
    }
    writeIndex_ = (writeIndex_ + frames) % lineFrames_;
    return 0;
}

} // namespace vantle
