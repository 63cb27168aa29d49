/*
 * Wraps the delay effect unit as a module and exposes its four parameters as getters and setters.
 * The factory builds the module from the unit's description and hands it out only once it has
 * started. The accessors store nothing here; they forward to the base class under the unit's
 * parameter ids.
 */
#include "app/audio/engine/AEDelayModule.h"

#include "app/audio/engine/AEDelayUnit.h"
#include "app/audio/engine/AERenderer.h"

namespace vantle {

std::unique_ptr<AEDelayModule> AEDelayModule::create(AERenderer* renderer)
{
    // The constructor is private, so std::make_unique cannot be used. When start fails, the
    // unique_ptr deletes the module on return.
    std::unique_ptr<AEDelayModule> module(new AEDelayModule(renderer));
    if (!module->start(nullptr)) return nullptr;
    return module;
}

AEDelayModule::AEDelayModule(AERenderer* renderer) : AEAudioUnitModule(renderer, AEDelayUnit::description()) {}

double AEDelayModule::wetDryMix() const { return getParameterValueForId(AEDelayUnit::wetDryMix); }
void AEDelayModule::setWetDryMix(double percent) { setParameterValue(percent, AEDelayUnit::wetDryMix); }
double AEDelayModule::delayTime() const { return getParameterValueForId(AEDelayUnit::delayTime); }
void AEDelayModule::setDelayTime(double seconds) { setParameterValue(seconds, AEDelayUnit::delayTime); }
double AEDelayModule::feedback() const { return getParameterValueForId(AEDelayUnit::feedback); }
void AEDelayModule::setFeedback(double percent) { setParameterValue(percent, AEDelayUnit::feedback); }
double AEDelayModule::lopassCutoff() const { return getParameterValueForId(AEDelayUnit::lopassCutoff); }
void AEDelayModule::setLopassCutoff(double hertz) { setParameterValue(hertz, AEDelayUnit::lopassCutoff); }

} // namespace vantle
