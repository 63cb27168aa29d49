/*
 * Wraps libsamplerate's callback interface around an input function that works on non-interleaved
 * floats. configure() sizes the scratch vectors and creates the resampler state, setInput() names
 * the source, and convert() then reads interleaved frames slice by slice and spreads them over the
 * output buffers. While it reads, the resampler calls back into supplyInput() on the same thread.
 * The two ends share inputRequest_, set before each read, and inputShort_, cleared at the start of
 * a convert() call and set by a pull that delivers nothing.
 */
#include "app/audio/engine/AESampleRateConverter.h"

#include <samplerate.h>

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vantle {

namespace {

constexpr std::uint32_t maximumChannels = 64;
// The resampler's own limits on the ratio between the two rates.
constexpr double minimumRatio = 1.0 / 256.0;
constexpr double maximumRatio = 256.0;

int converterType(AESampleRateConverter::Quality quality)
{
    switch (quality) {
    case AESampleRateConverter::Quality::best: return SRC_SINC_BEST_QUALITY;
    case AESampleRateConverter::Quality::fastest: return SRC_SINC_FASTEST;
    case AESampleRateConverter::Quality::medium: break;
    }
    return SRC_SINC_MEDIUM_QUALITY;
}

// `frames` is the end of the range, not a count: silence(list, 100, 512) clears 412 floats from
// index 100. It assumes one channel per buffer, so that one frame is one float.
void silence(AudioBufferList* list, std::uint32_t fromFrame, std::uint32_t frames)
{
    if (!list) return;
    for (std::uint32_t b = 0; b < list->mNumberBuffers; ++b) {
        auto* data = static_cast<float*>(list->mBuffers[b].mData);
        if (data && frames > fromFrame) std::memset(data + fromFrame, 0, (frames - fromFrame) * sizeof(float));
    }
}

} // namespace

AESampleRateConverter::AESampleRateConverter() = default;

AESampleRateConverter::~AESampleRateConverter() { release(); }

void AESampleRateConverter::release()
{
    if (state_) src_delete(static_cast<SRC_STATE*>(state_));
    state_ = nullptr;
}

bool AESampleRateConverter::configure(double inputRate, double outputRate, std::uint32_t channels,
                                      std::uint32_t maximumFrames, Quality quality)
{
    // The old state goes first, so a configure() that fails leaves the converter unconfigured and
    // convert() answers with silence.
    release();
    inputRate_ = inputRate;
    outputRate_ = outputRate;
    channels_ = channels;
    maximumFrames_ = maximumFrames;
    const double ratio = inputRate > 0 ? outputRate / inputRate : 0;
    // The range test is written negated so that a NaN ratio fails it too; an input rate of 0 or
    // less has already become ratio 0, which is below the minimum.
    if (!(ratio >= minimumRatio && ratio <= maximumRatio) || channels == 0 || channels > maximumChannels ||
        maximumFrames == 0) {
        qWarning("AESampleRateConverter: cannot convert %u channels from %g Hz to %g Hz", channels, inputRate,
                 outputRate);
        return false;
    }
    ratio_ = ratio;
    // One pull asks for about what a full slice needs; the resampler keeps the rest.
    maximumInputFrames_ = std::uint32_t(std::ceil(maximumFrames / ratio)) + 16;
    // For 4096 output frames from 44100 to 48000 Hz the ratio is about 1.088, so 3763.2 input
    // frames round up to 3764, and 16 spare ones make 3780 per channel.
    planarInput_.assign(std::size_t(maximumInputFrames_) * channels, 0.0f);
    interleavedInput_.assign(std::size_t(maximumInputFrames_) * channels, 0.0f);
    interleavedOutput_.assign(std::size_t(maximumFrames) * channels, 0.0f);
    // An AudioBufferList with `channels` entries has no fixed C++ size, so it lives in raw bytes.
    // Its mData pointers lead into planarInput_, which therefore must not be resized without
    // setting them again.
    inputListStorage_.assign(audioBufferListSize(channels), 0);
    auto* list = reinterpret_cast<AudioBufferList*>(inputListStorage_.data());
    list->mNumberBuffers = channels;
    for (std::uint32_t c = 0; c < channels; ++c) {
        list->mBuffers[c].mNumberChannels = 1;
        list->mBuffers[c].mData = planarInput_.data() + std::size_t(c) * maximumInputFrames_;
    }
    int error = 0;
    // The resampler keeps `this` for its callback, so the object has to stay at its address as
    // long as the state exists.
    state_ = src_callback_new(&AESampleRateConverter::supplyInput, converterType(quality), int(channels), &error, this);
    if (!state_) {
        qWarning("AESampleRateConverter: the resampler could not be made: %s", src_strerror(error));
        return false;
    }
    return true;
}

void AESampleRateConverter::setInput(InputFunction function, void* context)
{
    input_ = function;
    inputContext_ = context;
}

void AESampleRateConverter::reset()
{
    if (state_) src_reset(static_cast<SRC_STATE*>(state_));
}

long AESampleRateConverter::supplyInput(void* self, float** data)
{
    auto* converter = static_cast<AESampleRateConverter*>(self);
    *data = converter->interleavedInput_.data();
    // Once short within a call, stay short: the resampler flushes what it holds and asks again.
    if (converter->inputShort_) return 0;
    const std::uint32_t request = converter->inputRequest_;
    auto* list = reinterpret_cast<AudioBufferList*>(converter->inputListStorage_.data());
    // The list is handed out writable, so the byte sizes are set again before every pull.
    for (std::uint32_t c = 0; c < converter->channels_; ++c) list->mBuffers[c].mDataByteSize = request * sizeof(float);
    // The clamp keeps an input function that reports more than it was asked for from making the
    // loop below read past a channel's samples.
    const std::uint32_t delivered =
        std::min(request, converter->input_(converter->inputContext_, list, request));
    if (delivered == 0) {
        converter->inputShort_ = true;
        return 0;
    }
    const std::uint32_t channels = converter->channels_;
    float* interleaved = converter->interleavedInput_.data();
    for (std::uint32_t c = 0; c < channels; ++c) {
        const float* planar = converter->planarInput_.data() + std::size_t(c) * converter->maximumInputFrames_;
        // Frame f of channel c lands at f * channels + c: in stereo, frame 3 of the second channel
        // goes to index 7.
        for (std::uint32_t f = 0; f < delivered; ++f) interleaved[std::size_t(f) * channels + c] = planar[f];
    }
    return long(delivered);
}

OSStatus AESampleRateConverter::convert(AudioBufferList* output, std::uint32_t frames)
{
    if (!state_ || !input_ || !output) {
        silence(output, 0, frames);
        return inputShortStatus;
    }
    inputShort_ = false;
    std::uint32_t produced = 0;
    bool ended = false;
    while (produced < frames && !ended) {
        const std::uint32_t slice = std::min(frames - produced, maximumFrames_);
        // Input frames for this slice: 512 output frames at ratio 1.088 need 470.4, so 471 are
        // requested. The upper bound keeps the request within the scratch vectors, the lower one
        // keeps it from being 0.
        inputRequest_ = std::clamp(std::uint32_t(std::ceil(slice / ratio_)), 1u, maximumInputFrames_);
        const long got = src_callback_read(static_cast<SRC_STATE*>(state_), ratio_, slice, interleavedOutput_.data());
        const std::uint32_t gotFrames = got > 0 ? std::uint32_t(got) : 0;
        for (std::uint32_t b = 0; b < output->mNumberBuffers; ++b) {
            auto* data = static_cast<float*>(output->mBuffers[b].mData);
            if (!data) continue;
            if (b >= channels_) {
                std::memset(data + produced, 0, gotFrames * sizeof(float));
                continue;
            }
            const float* source = interleavedOutput_.data() + b;
            for (std::uint32_t f = 0; f < gotFrames; ++f) data[produced + f] = source[std::size_t(f) * channels_];
        }
        produced += gotFrames;
        // A read that returns less than the slice also ends the loop, so a resampler that fails or
        // yields nothing cannot keep it spinning.
        ended = inputShort_ || gotFrames < slice;
    }
    // All frames can be there although the input ran short, because the resampler flushed what it
    // still held. That still counts as short, since the state has seen the end of its input and
    // needs the reset.
    if (produced == frames && !inputShort_) return 0;
    silence(output, produced, frames);
    // The resampler took the short pull as the end of its input; start the next call afresh.
    reset();
    return inputShortStatus;
}

} // namespace vantle
