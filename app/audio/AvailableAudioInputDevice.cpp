/*
 * Turns one input device into an entry that can join and leave the mix. The recording switch leads
 * through updateMonitoring() to setAudioRouter(), which swaps the router the other methods work
 * on. Volume is read from and written to the device itself, while the delay goes to the stored
 * defaults first and then to the running channel, if there is one.
 */
#include "app/audio/AvailableAudioInputDevice.h"

#include "Features/Audio/AEModules/VKDelayedInputModule.h"
#include "Features/Audio/AEModules/VantleAudioController.h"
#include "app/audio/AudioRouter.h"
#include "app/audio/AudioState.h"
#include "app/audio/engine/AEAudioDevice.h"
#include "platform/audio/AudioDeviceRegistry.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"

namespace vantle {

std::shared_ptr<AvailableAudioInputDevice> AvailableAudioInputDevice::make(std::shared_ptr<AEAudioDevice> device)
{
    // The private constructor rules out make_shared, and updateMonitoring() calls
    // shared_from_this(), which needs a shared_ptr to own the entry already. No router is made
    // here, although the recording flag starts out true.
    return std::shared_ptr<AvailableAudioInputDevice>(new AvailableAudioInputDevice(std::move(device)));
}

AvailableAudioInputDevice::AvailableAudioInputDevice(std::shared_ptr<AEAudioDevice> device)
    : AudioInputBase(std::move(device))
{
    // Without a device both strings stay empty.
    if (audioDevice()) {
        uid_ = audioDevice()->UID();
        name_ = audioDevice()->name();
    }
}

AvailableAudioInputDevice::~AvailableAudioInputDevice() = default;

void AvailableAudioInputDevice::setRecordingEnabled(bool enabled)
{
    if (enabled == recordingEnabled_) return;
    emit willChange();
    recordingEnabled_ = enabled;
    emit changed();
    updateMonitoring();
}

void AvailableAudioInputDevice::updateMonitoring()
{
    logLine(QStringLiteral("update monitoring for ") + logExcerpt(name_));
    if (recordingEnabled_) {
        setAudioRouter(AudioRouter::make(name_, AudioSourceSelection::device(shared_from_this()), true,
                                         AudioState::shared().audioController()));
        return;
    }
    // A microphone the user turned away from must stop reaching the program at once, not
    // go on in the mix with its last settings.
    if (audioRouter_) audioRouter_->takeOutOfMix();
    // Passing null skips the removal inside setAudioRouter(), which acts only when another router
    // follows; the line above has to do it first.
    setAudioRouter(nullptr);
}

void AvailableAudioInputDevice::setAudioRouter(std::shared_ptr<AudioRouter> router)
{
    // Without this check, setting the same router again would take it out of the mix while it is
    // still in use.
    if (router == audioRouter_) return;
    emit willChange();
    // A router replaced by another takes its channel with it: left behind, it would stay
    // in the mix with nobody to mute it.
    if (audioRouter_ && router) audioRouter_->takeOutOfMix();
    audioRouter_ = std::move(router);
    emit changed();
}

// Unlike the headphone volume, a failed read gives nothing rather than 0, so callers can tell it
// from silence.
std::optional<float> AvailableAudioInputDevice::deviceVolume() const
{
    if (!audioDevice()) return std::nullopt;
    const std::vector<float> volumes = AudioDeviceRegistry::shared().channelVolumes(audioDevice()->objectID());
    if (volumes.empty()) {
        logLine(QStringLiteral("Error getting device volume ") + QString::number(audioDevice()->objectID()));
        return std::nullopt;
    }
    float sum = 0;
    for (float v : volumes) sum += v;
    return AudioDeviceRegistry::userVolumeFromLinear(sum / float(volumes.size()));
}

void AvailableAudioInputDevice::setDeviceVolume(std::optional<float> volume)
{
    if (!volume || !audioDevice()) return;
    const float clamped = std::clamp(*volume, 0.0f, 1.0f);
    if (!AudioDeviceRegistry::shared().setVolume(audioDevice()->objectID(),
                                                 AudioDeviceRegistry::linearFromUserVolume(clamped)))
        logLine(QStringLiteral("Unable to set volume for device  ") + QString::number(audioDevice()->objectID()));
    // The volume is changed on the device and not through the router, so the router's observers
    // are notified from here.
    if (audioRouter_) {
        emit audioRouter_->willChange();
        emit audioRouter_->changed();
    }
}

void AvailableAudioInputDevice::setDelay(int milliseconds)
{
    Defaults::standard().setValue(delayKey(uid_), milliseconds);
    // With no router the value is only stored.
    if (!audioRouter_) return;
    // Stored in milliseconds, applied in seconds: 250 becomes 0.25. A channel module of another
    // type, or none, is left alone.
    if (auto module = std::dynamic_pointer_cast<VKDelayedInputModule>(audioRouter_->channelModule()))
        module->setDelayTime(double(Defaults::standard().intValue(delayKey(uid_), 0)) / 1000.0);
}

} // namespace vantle
