#include "Features/Audio/AEModules/VKAudioUnitBufferedOutput.h"

#include "Features/Audio/AEModules/VKDriftCompensatedRing.h"
#include "app/audio/engine/AEAudioBufferList.h"
#include "app/audio/engine/AEAudioThreadMark.h"
#include "app/audio/engine/AEBufferStack.h"
#include "app/audio/engine/AEIOAudioUnit.h"
#include "app/audio/engine/AERenderCycle.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vantle {

namespace {
constexpr std::uint32_t sliceFrames = 4096;
}

// The ring and converter for one device rate, swapped in whole by setupBuffer.
struct VKAudioUnitBufferedOutput::State {
    explicit State(double deviceRate)
        : deviceRate(deviceRate),
          ring(VKDriftCompensatedRing::Parameters{ringChannels, ringSampleRate, deviceRate,
                                                  AEDriftCompensation::headphoneOutput}),
          scratch(std::size_t(sliceFrames) * ringChannels)
    {
        scratchList.mNumberBuffers = ringChannels;
        for (std::uint32_t c = 0; c < ringChannels; ++c) {
            scratchList.mBuffers[c].mNumberChannels = 1;
            scratchList.mBuffers[c].mData = scratch.data() + std::size_t(c) * sliceFrames;
        }
    }

    double deviceRate;
    VKDriftCompensatedRing ring;
    // For a one-channel device: the stereo pull lands here and is folded into it.
    std::vector<float> scratch;
    AudioBufferListStorage<ringChannels> scratchList;
};

VKAudioUnitBufferedOutput::VKAudioUnitBufferedOutput(AERenderer* renderer) : AEAudioUnitOutput(renderer)
{
    setupBuffer();
    // The headphone device's cycles play the ring; the renderer's own block never runs here.
    ioUnit()->setRenderBlock([this](const AudioBufferList* output, std::uint32_t frames, const AudioTimeStamp*) {
        pull(const_cast<AudioBufferList*>(output), frames);
    });
}

VKAudioUnitBufferedOutput::~VKAudioUnitBufferedOutput()
{
    stop();
    ioUnit()->setRenderBlock({});
}

bool VKAudioUnitBufferedOutput::setupBuffer(QString*)
{
    double rate = ioUnit()->currentSampleRate();
    if (!(rate > 0) || !std::isfinite(rate)) rate = ringSampleRate;
    state_.replace(std::make_unique<State>(rate));   // the old state is freed here
    return true;
}

bool VKAudioUnitBufferedOutput::hasConverter() const
{
    VKSwappedState<State>::Reader state(state_);
    return state && state->ring.hasConverter();
}

double VKAudioUnitBufferedOutput::converterOutputRate() const
{
    VKSwappedState<State>::Reader state(state_);
    return state && state->ring.hasConverter() ? state->deviceRate : 0;
}

std::uint32_t VKAudioUnitBufferedOutput::availableFrames() const
{
    VKSwappedState<State>::Reader state(state_);
    return state ? state->ring.availableFrames() : 0;
}

std::uint32_t VKAudioUnitBufferedOutput::lowWaterMark() const
{
    VKSwappedState<State>::Reader state(state_);
    return state ? state->ring.lowWaterMark() : 0;
}

std::uint32_t VKAudioUnitBufferedOutput::lowWaterMarkSampleCount() const
{
    VKSwappedState<State>::Reader state(state_);
    return state ? state->ring.lowWaterMarkSampleCount() : 0;
}

std::uint64_t VKAudioUnitBufferedOutput::skipCount() const
{
    VKSwappedState<State>::Reader state(state_);
    return state ? state->ring.skipCount() : 0;
}

std::uint64_t VKAudioUnitBufferedOutput::skippedFrames() const
{
    VKSwappedState<State>::Reader state(state_);
    return state ? state->ring.skippedFrames() : 0;
}

void VKAudioUnitBufferedOutput::pull(AudioBufferList* output, std::uint32_t frames)
{
    AEAudioThreadMarkCurrentThread();
    if (!output || output->mNumberBuffers == 0) return;
    // Only the first two device channels are fed; the others stay silent.
    for (std::uint32_t b = ringChannels; b < output->mNumberBuffers; ++b)
        if (output->mBuffers[b].mData) std::fill_n(static_cast<float*>(output->mBuffers[b].mData), frames, 0.0f);
    const std::uint32_t fed = std::min(output->mNumberBuffers, ringChannels);

    VKSwappedState<State>::Reader state(state_);
    for (std::uint32_t done = 0; done < frames;) {
        const std::uint32_t slice = std::min(frames - done, sliceFrames);
        AudioBufferListStorage<ringChannels> target;
        target.mNumberBuffers = ringChannels;
        for (std::uint32_t c = 0; c < ringChannels; ++c) {
            target.mBuffers[c].mNumberChannels = 1;
            target.mBuffers[c].mDataByteSize = slice * sizeof(float);
            float* base = c < fed ? static_cast<float*>(output->mBuffers[c].mData)
                                  : static_cast<float*>(state ? state->scratchList.mBuffers[c].mData : nullptr);
            target.mBuffers[c].mData = base ? base + (c < fed ? done : 0) : nullptr;
        }
        const bool pulled = state && target.mBuffers[ringChannels - 1].mData && state->ring.pull(target.list(), slice);
        for (std::uint32_t c = 0; c < fed; ++c) {
            float* out = static_cast<float*>(output->mBuffers[c].mData) + done;
            if (!pulled) std::fill_n(out, slice, 0.0f);
        }
        if (pulled && fed == 1) {
            // A one-channel device hears both sides.
            float* out = static_cast<float*>(output->mBuffers[0].mData) + done;
            const float* right = static_cast<const float*>(state->scratchList.mBuffers[1].mData);
            for (std::uint32_t n = 0; n < slice; ++n) out[n] = 0.5f * (out[n] + right[n]);
        }
        done += slice;
    }
}

void VKAudioUnitBufferedOutputPush(VKAudioUnitBufferedOutput* output, const AERenderCycle* cycle)
{
    const AudioBufferList* top = AEBufferStackGetBuffer(cycle->stack, 0);
    if (!output || !top) return;
    VKSwappedState<VKAudioUnitBufferedOutput::State>::Reader state(output->state_);
    if (state) state->ring.enqueue(top, cycle->frames);   // a full ring drops the cycle
}

} // namespace vantle
