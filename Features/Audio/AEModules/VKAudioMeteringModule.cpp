#include "Features/Audio/AEModules/VKAudioMeteringModule.h"

#include "Features/Audio/AEModules/VKMixableChannelModule.h"
#include "app/audio/engine/AEBufferStack.h"
#include "app/audio/engine/LUFSMeter.h"

namespace vantle {

VKAudioMeteringModule::VKAudioMeteringModule(AERenderer* renderer)
    : AEModule(renderer), lufsMeter_(VKMixableChannelModule::makeMeter(renderer))
{
    setProcessFunction(&VKAudioMeteringModule::process);
}

VKAudioMeteringModule::~VKAudioMeteringModule() = default;

void VKAudioMeteringModule::process(AEModule* module, const AERenderCycle* cycle)
{
    auto* self = static_cast<VKAudioMeteringModule*>(module);
    if (const AudioBufferList* top = AEBufferStackGetBuffer(cycle->stack, 0))
        self->lufsMeter_->loudnessMeter.processBlock(top, 1, int(cycle->frames));
}

} // namespace vantle
