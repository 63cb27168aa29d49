#include "Features/Audio/AEModules/VKBufferQueuePlayerModule.h"

#include "Features/Audio/AEModules/VKDriftCompensatedRing.h"
#include "Features/Audio/AEModules/VKInterleavedIntake.h"
#include "app/audio/engine/AEBufferStack.h"

#include <algorithm>
#include <cmath>

namespace vantle {

namespace {
constexpr double mixRate = 48000.0;
// The ring always holds stereo: sources of other channel counts are mapped on the
// producer side, so the consumer fills the channel's stereo buffer straight from it.
constexpr std::uint32_t ringChannels = 2;
} // namespace

// One source format's ring, converter and producer intake, swapped in whole by setupBuffer.
struct VKBufferQueuePlayerModule::State {
    State(double sourceRate, std::uint32_t sourceChannels)
        : sourceRate(sourceRate),
          sourceChannels(sourceChannels),
          ring(VKDriftCompensatedRing::Parameters{ringChannels, sourceRate, mixRate,
                                                  AEDriftCompensation::bufferQueueChannel}),
          intake(ringChannels, sourceRate, intermediateFrames)
    {
    }

    double sourceRate;
    std::uint32_t sourceChannels;
    VKDriftCompensatedRing ring;
    VKInterleavedIntake intake;   // producer side
};

VKBufferQueuePlayerModule::VKBufferQueuePlayerModule(const QString& identifier, double sampleRate,
                                                     std::uint32_t channelCount, AERenderer* renderer)
    : VKMixableChannelModule(renderer), sourceSampleRate_(sampleRate), sourceChannelCount_(channelCount)
{
    setUid(identifier);
    setupBuffer();
    setProcessFunction(&VKBufferQueuePlayerModule::process);
}

VKBufferQueuePlayerModule::~VKBufferQueuePlayerModule() = default;

bool VKBufferQueuePlayerModule::setChannelCount(std::uint32_t channelCount, double sampleRate, QString* error)
{
    sourceChannelCount_ = channelCount;
    sourceSampleRate_ = sampleRate;
    return setupBuffer(error);
}

bool VKBufferQueuePlayerModule::setupBuffer(QString*)
{
    // A rate the ring cannot be made for leaves the channel silent rather than broken.
    const double rate = sourceSampleRate_ > 0 && std::isfinite(sourceSampleRate_) ? sourceSampleRate_ : mixRate;
    auto next = std::make_unique<State>(rate, std::max<std::uint32_t>(sourceChannelCount_, 1));
    state_.replace(std::move(next));   // the old state is freed here, off the audio threads
    return true;
}

bool VKBufferQueuePlayerModule::hasConverter() const
{
    VKSwappedState<State>::Reader state(state_);
    return state && state->ring.hasConverter();
}

std::uint32_t VKBufferQueuePlayerModule::availableFrames() const
{
    VKSwappedState<State>::Reader state(state_);
    return state ? state->ring.availableFrames() : 0;
}

std::uint32_t VKBufferQueuePlayerModule::lowWaterMark() const
{
    VKSwappedState<State>::Reader state(state_);
    return state ? state->ring.lowWaterMark() : 0;
}

std::uint32_t VKBufferQueuePlayerModule::lowWaterMarkSampleCount() const
{
    VKSwappedState<State>::Reader state(state_);
    return state ? state->ring.lowWaterMarkSampleCount() : 0;
}

double VKBufferQueuePlayerModule::sampleRateCache() const
{
    VKSwappedState<State>::Reader state(state_);
    return state ? state->sourceRate : 0;
}

void VKBufferQueuePlayerModule::process(AEModule* module, const AERenderCycle* cycle)
{
    auto* self = static_cast<VKBufferQueuePlayerModule*>(module);
    if (!AEBufferStackPushStereo(cycle->stack, 1)) return;
    const AudioBufferList* buffer = AEBufferStackGetBuffer(cycle->stack, 0);
    bool delivered = false;
    {
        VKSwappedState<State>::Reader state(self->state_);
        if (state) delivered = state->ring.pull(buffer, cycle->frames);
    }
    // A source that is not delivering plays silence and keeps its place in the mix.
    if (!delivered) AEBufferStackSilenceTop(cycle->stack);
    VKMixableChannelModuleProcess(self, cycle);
}

bool VKBufferQueuePlayerModuleEnqueueBufferList(VKBufferQueuePlayerModule* module, const AudioBufferList* bufferList,
                                                std::uint32_t frames)
{
    if (!module || !bufferList || bufferList->mNumberBuffers == 0) return false;
    VKSwappedState<VKBufferQueuePlayerModule::State>::Reader state(module->state_);
    if (!state) return false;
    // Map the source's buffers onto the ring's stereo: one buffer feeds both channels.
    AudioBufferListStorage<ringChannels> stereo;
    stereo.mNumberBuffers = ringChannels;
    for (std::uint32_t c = 0; c < ringChannels; ++c)
        stereo.mBuffers[c] = bufferList->mBuffers[std::min(c, bufferList->mNumberBuffers - 1)];
    // In steps, so a long delivery is kept as long as the ring has room for it.
    for (std::uint32_t done = 0; done < frames;) {
        const std::uint32_t step = std::min(frames - done, VKBufferQueuePlayerModule::intermediateFrames);
        AudioBufferListStorage<ringChannels> slice;
        slice.mNumberBuffers = ringChannels;
        for (std::uint32_t c = 0; c < ringChannels; ++c) {
            slice.mBuffers[c].mNumberChannels = 1;
            slice.mBuffers[c].mDataByteSize = step * sizeof(float);
            slice.mBuffers[c].mData = static_cast<float*>(stereo.mBuffers[c].mData) + done;
        }
        if (!state->ring.enqueue(slice.list(), step)) return false;
        done += step;
    }
    return true;
}

OSStatus VKBufferQueuePlayerModuleEnqueueSampleBuffer(VKBufferQueuePlayerModule* module, const float* samples,
                                                     std::uint32_t frames, std::uint32_t channelCount,
                                                     double sampleRate)
{
    constexpr OSStatus malformed = -50;
    constexpr OSStatus ringFull = -1;
    if (!module) return malformed;
    VKSwappedState<VKBufferQueuePlayerModule::State>::Reader state(module->state_);
    if (!state) return ringFull;
    struct Target {
        VKDriftCompensatedRing* ring;
        bool full = false;
    } target{&state->ring};
    const bool converted = state->intake.convert(
        samples, frames, channelCount, sampleRate,
        [](void* context, const AudioBufferList* chunk, std::uint32_t chunkFrames) {
            auto* into = static_cast<Target*>(context);
            if (into->ring->enqueue(chunk, chunkFrames)) return true;
            into->full = true;
            return false;
        },
        &target);
    if (target.full) return ringFull;
    return converted ? 0 : malformed;
}

} // namespace vantle
