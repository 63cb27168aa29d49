/*
 * Runs a channel's share of a render cycle: pushSource gets the source's audio onto the stack,
 * then the process function fades, meters and mixes it down. They must run in that order. The
 * fader's level passes from cycle to cycle through currentVolume_.
 */
#include "Features/Audio/AEModules/VKMixableChannelModule.h"

#include "app/audio/engine/AEBufferStack.h"
#include "app/audio/engine/LUFSMeter.h"

namespace vantle {

namespace {
constexpr int meterSamplesPerBlock = 512;
constexpr int meterUpdatesPerSecond = 1;
} // namespace

std::unique_ptr<LUFSMeter> VKMixableChannelModule::makeMeter(AERenderer* renderer)
{
    const int rate = renderer ? int(renderer->sampleRate()) : 48000;
    const int channels = renderer ? renderer->numberOfOutputChannels() : 2;
    return std::make_unique<LUFSMeter>(rate, channels, meterSamplesPerBlock, meterUpdatesPerSecond);
}

VKMixableChannelModule::VKMixableChannelModule(AERenderer* renderer)
    : AEModule(renderer), lufsMeter_(makeMeter(renderer))
{
}

VKMixableChannelModule::~VKMixableChannelModule() = default;

void VKMixableChannelModule::pushSource(AEModule* source, const AERenderCycle* cycle)
{
    // Growth of the stack is the only sign that the source pushed. With 3 buffers before and 3
    // after, a silent one is added; otherwise the tail would fade and mix buffers that belong to
    // others.
    const int depth = AEBufferStackGetCount(cycle->stack);
    if (source) AEModuleRunProcess(source, cycle);
    if (AEBufferStackGetCount(cycle->stack) > depth) return;
    // After a failed push the top is still an earlier buffer, which silencing would wipe.
    if (AEBufferStackPushStereo(cycle->stack, 1)) AEBufferStackSilenceTop(cycle->stack);
}

void VKMixableChannelModuleProcess(VKMixableChannelModule* module, const AERenderCycle* cycle)
{
    AEBufferStack* stack = cycle->stack;
    // The ramp's balance starts centred in every cycle; the volume carries over.
    float currentVolume = module->currentVolume_.load(std::memory_order_relaxed);
    float currentBalance = 0.0f;
    AEBufferStackApplyVolumeAndBalance(stack, module->targetVolume(), &currentVolume, 0.0f, &currentBalance);
    module->currentVolume_.store(currentVolume, std::memory_order_relaxed);
    // Metered before the mix, while the top buffer holds this channel alone.
    if (const AudioBufferList* top = AEBufferStackGetBuffer(stack, 0))
        module->lufsMeter_->loudnessMeter.processBlock(top, 1, int(cycle->frames));
    AEBufferStackMixTop(stack, 2);
}

} // namespace vantle
