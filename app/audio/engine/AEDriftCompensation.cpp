/*
 * Each pull measures the frames left in the ring beyond the request, folds them into a running
 * minimum, and on closing a window may discard that minimum before the ordinary read. The audio at
 * the old read position is peeked into a member buffer first and blended over the start of the
 * output afterwards. Window state carries over from one pull to the next, so pulls on one object
 * must not overlap.
 */
#include "app/audio/engine/AEDriftCompensation.h"

#include <algorithm>

namespace vantle {

AEDriftCompensation::AEDriftCompensation(Constants constants, double sampleRate)
    : constants_(constants), sampleRateCache_(sampleRate)
{
    crossfadeBuffer_.mNumberBuffers = maximumChannels;
    for (std::uint32_t i = 0; i < maximumChannels; ++i) {
        crossfadeBuffer_.mBuffers[i].mNumberChannels = 1;
        crossfadeBuffer_.mBuffers[i].mData = crossfadeSamples_[i];
        crossfadeBuffer_.mBuffers[i].mDataByteSize = sizeof crossfadeSamples_[i];
    }
}

bool AEDriftCompensation::pull(AEAudioRingBuffer* ring, std::uint32_t* ioFrames, const AudioBufferList* output)
{
    const std::uint32_t requested = *ioFrames;
    lastSkip_ = 0;
    lastCrossfade_ = 0;
    const std::uint32_t available = AEAudioRingBufferAvailableFrames(ring, nullptr);
    if (available < requested) {
        // A shortfall pins the minimum at 0, so no skip can follow until this window closes and a
        // new one begins.
        lowWaterMark_ = 0;
        *ioFrames = 0;
        return false;
    }
    std::uint32_t surplus = available - requested;
    lowWaterMark_ = std::min(lowWaterMark_, surplus);
    lowWaterMarkSampleCount_ += requested;
    std::uint32_t crossfade = 0;

    // At 48000 Hz a 2-second window is 96000 frames; with pulls of 512 the first one closes on the
    // 188th pull, when the count reaches 96256.
    const auto window = std::int64_t(std::int32_t(constants_.windowSeconds * sampleRate()));
    bool skip = false;
    bool close = false;
    if (std::int64_t(lowWaterMarkSampleCount_) > window) {
        skip = lowWaterMark_ >= minimumSkipFrames;
        close = true;
    } else if (lowWaterMark_ > constants_.earlyThreshold) {
        skip = close = true;
    }

    if (skip) {
        // The minimum cannot exceed the present surplus, so the request still fits after the
        // discard: with 1500 stored, 512 asked and a minimum of 300, 1200 remain for the read.
        const std::uint32_t skipFrames = lowWaterMark_;
        crossfade = std::min({available, requested, maximumCrossfadeFrames});
        const std::uint32_t buffers = std::min<std::uint32_t>(output->mNumberBuffers, maximumChannels);
        crossfadeBuffer_.mNumberBuffers = buffers;
        for (std::uint32_t i = 0; i < buffers; ++i) crossfadeBuffer_.mBuffers[i].mDataByteSize = crossfade * sizeof(float);
        AEAudioRingBufferPeek(ring, &crossfade, crossfadeBuffer_.list(), nullptr);
        std::uint32_t discard = skipFrames;
        AEAudioRingBufferDequeue(ring, &discard, nullptr, nullptr);
        surplus -= skipFrames;
        lastSkip_ = skipFrames;
    }
    if (close) {
        lowWaterMark_ = surplus;
        lowWaterMarkSampleCount_ = requested;
    }

    AEAudioRingBufferDequeue(ring, ioFrames, output, nullptr);

    if (crossfade > 1) {
        // Tapered merge: from the audio without the skip into the audio after it.
        const std::uint32_t buffers = std::min<std::uint32_t>(output->mNumberBuffers, maximumChannels);
        // With 256 frames the weight runs from 0/255 to 255/255; a length of 1 would divide by
        // zero.
        const float span = float(crossfade - 1);
        for (std::uint32_t i = 0; i < buffers; ++i) {
            auto* out = static_cast<float*>(output->mBuffers[i].mData);
            const float* before = crossfadeSamples_[i];
            for (std::uint32_t n = 0; n < crossfade && n < *ioFrames; ++n)
                out[n] = before[n] + (out[n] - before[n]) * float(n) / span;
        }
    }
    lastCrossfade_ = crossfade;
    return true;
}

} // namespace vantle
