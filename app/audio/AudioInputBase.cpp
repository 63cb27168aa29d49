/*
 * Keeps the device pointer it is given without testing it, so audioDevice() may return null.
 */
#include "app/audio/AudioInputBase.h"

#include "app/audio/engine/AEAudioDevice.h"

namespace vantle {

AudioInputBase::AudioInputBase(std::shared_ptr<AEAudioDevice> device, QObject* parent)
    : ObservableObject(parent), audioDevice_(std::move(device))
{
}

AudioInputBase::~AudioInputBase() = default;

} // namespace vantle
