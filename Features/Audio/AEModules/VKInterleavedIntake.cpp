#include "Features/Audio/AEModules/VKInterleavedIntake.h"

#include <algorithm>
#include <cmath>

namespace vantle {

VKInterleavedIntake::VKInterleavedIntake(std::uint32_t outputChannels, double outputRate, std::uint32_t chunkFrames)
    : outputChannels_(std::clamp<std::uint32_t>(outputChannels, 1, maximumInputChannels)),
      outputRate_(outputRate),
      chunkFrames_(std::max<std::uint32_t>(chunkFrames, 1)),
      samples_(std::size_t(chunkFrames_) * outputChannels_)
{
    chunk_.mNumberBuffers = outputChannels_;
    for (std::uint32_t c = 0; c < outputChannels_; ++c) {
        chunk_.mBuffers[c].mNumberChannels = 1;
        chunk_.mBuffers[c].mData = samples_.data() + std::size_t(c) * chunkFrames_;
    }
}

void VKInterleavedIntake::reset()
{
    hasPrevious_ = false;
    position_ = 0;
}

float VKInterleavedIntake::inputSample(const float* interleaved, std::uint32_t frame, std::uint32_t channel) const
{
    const float* source = interleaved + std::size_t(frame) * inputChannels_;
    if (inputChannels_ <= outputChannels_) return source[std::min(channel, inputChannels_ - 1)];
    if (outputChannels_ > 1) return source[channel];
    float sum = 0;
    for (std::uint32_t c = 0; c < inputChannels_; ++c) sum += source[c];
    return sum / float(inputChannels_);
}

bool VKInterleavedIntake::flush(std::uint32_t frames, Sink sink, void* context)
{
    if (frames == 0) return true;
    for (std::uint32_t c = 0; c < outputChannels_; ++c) chunk_.mBuffers[c].mDataByteSize = frames * sizeof(float);
    return sink(context, chunk_.list(), frames);
}

bool VKInterleavedIntake::convert(const float* interleaved, std::uint32_t frames, std::uint32_t channels, double rate,
                                  Sink sink, void* context)
{
    if (channels == 0 || channels > maximumInputChannels || !(rate > 0) || !std::isfinite(rate)) return false;
    if (frames == 0) return true;
    if (!interleaved) return false;
    if (channels != inputChannels_ || std::fabs(rate - inputRate_) > 1e-9) {
        inputChannels_ = channels;
        inputRate_ = rate;
        reset();
    }

    std::uint32_t filled = 0;
    auto emit = [&](std::uint32_t channel, float value) {
        samples_[std::size_t(channel) * chunkFrames_ + filled] = value;
    };

    if (std::fabs(rate - outputRate_) <= 0.1) {
        // Same rate: map the channels, chunk by chunk.
        for (std::uint32_t frame = 0; frame < frames; ++frame) {
            for (std::uint32_t c = 0; c < outputChannels_; ++c) emit(c, inputSample(interleaved, frame, c));
            if (++filled == chunkFrames_) {
                if (!flush(filled, sink, context)) return false;
                filled = 0;
            }
        }
        return flush(filled, sink, context);
    }

    // Another rate: output frame positions advance by `step` input frames. Position 0 is
    // the last frame of the previous delivery (or this one's first), position i + 1 is
    // this delivery's frame i.
    const double step = rate / outputRate_;
    if (!hasPrevious_) {
        for (std::uint32_t c = 0; c < outputChannels_; ++c) previous_[c] = inputSample(interleaved, 0, c);
        hasPrevious_ = true;
        position_ = 1;   // the first frame itself is frame 0 of this delivery
    }
    const double last = double(frames);
    double position = position_;
    while (position <= last) {
        const auto index = std::uint32_t(position);
        const float fraction = float(position - double(index));
        for (std::uint32_t c = 0; c < outputChannels_; ++c) {
            const float a = index == 0 ? previous_[c] : inputSample(interleaved, index - 1, c);
            const float b = index >= frames ? a : inputSample(interleaved, index, c);
            emit(c, a + (b - a) * fraction);
        }
        if (++filled == chunkFrames_) {
            if (!flush(filled, sink, context)) {
                position_ = position + step - last;
                for (std::uint32_t c = 0; c < outputChannels_; ++c) previous_[c] = inputSample(interleaved, frames - 1, c);
                return false;
            }
            filled = 0;
        }
        position += step;
    }
    position_ = position - last;
    for (std::uint32_t c = 0; c < outputChannels_; ++c) previous_[c] = inputSample(interleaved, frames - 1, c);
    return flush(filled, sink, context);
}

} // namespace vantle
