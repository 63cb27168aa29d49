#include "Features/Audio/AEModules/VKDelayedInputModule.h"

#include "app/audio/engine/AEAudioDevice.h"
#include "app/audio/engine/AEAudioUnitInputModule.h"
#include "app/audio/engine/AEBufferStack.h"
#include "app/audio/engine/AEDelayModule.h"
#include "app/audio/engine/AEIOAudioUnit.h"

namespace vantle {

VKDelayedInputModule::VKDelayedInputModule(std::shared_ptr<AEAudioDevice> device, AERenderer* renderer)
    : VKMixableChannelModule(renderer), device_(std::move(device))
{
    if (device_) setUid(device_->UID());
    inputModule_ = std::make_unique<AEAudioUnitInputModule>(renderer);
    inputModule_->ioUnit()->setAudioDevice(device_);
    // A pure delay: all wet, no feedback.
    delayModule_ = AEDelayModule::create(renderer);
    if (delayModule_) {
        delayModule_->setDelayTime(initialDelayTime);
        delayModule_->setWetDryMix(100);
        delayModule_->setFeedback(0);
    }
    setProcessFunction(&VKDelayedInputModule::process);
    inputModule_->start(nullptr);
}

VKDelayedInputModule::~VKDelayedInputModule()
{
    if (inputModule_) inputModule_->stop();
}

void VKDelayedInputModule::setDelayTime(double seconds)
{
    delayTime_ = seconds;
    if (delayModule_) delayModule_->setDelayTime(seconds);
}

std::uint32_t VKDelayedInputModule::lowWatermark() const { return inputModule_->ioUnit()->lowWaterMark(); }

std::uint32_t VKDelayedInputModule::lowWatermarkSampleCount() const
{
    return inputModule_->ioUnit()->lowWaterMarkSampleCount();
}

void VKDelayedInputModule::process(AEModule* module, const AERenderCycle* cycle)
{
    auto* self = static_cast<VKDelayedInputModule*>(module);
    VKMixableChannelModule::pushSource(self->inputModule_.get(), cycle);
    if (self->delayModule_) AEModuleRunProcess(self->delayModule_.get(), cycle);
    VKMixableChannelModuleProcess(self, cycle);
}

} // namespace vantle
