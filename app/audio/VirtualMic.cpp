#include "app/audio/VirtualMic.h"

#include "app/audio/engine/AEAudioUnitOutput.h"
#include "Features/Audio/AEModules/VKAudioMeteringModule.h"
#include "Features/Audio/AEModules/VantleAudioController.h"
#include "platform/core/Defaults.h"

namespace vantle {

VirtualMic::VirtualMic(QString deviceUUID, QObject* parent) : ObservableObject(parent), deviceUUID_(std::move(deviceUUID))
{
}

std::optional<QString> VirtualMic::start(VantleAudioController& controller)
{
    if (!controller.setVirtualMicOutputWithDeviceUUID(deviceUUID_)) return std::nullopt;
    lufsMeter_ = &controller.virtualMicLUFSMeter().lufsMeter();
    QString error;
    if (!controller.startWithError(&error)) return error.isEmpty() ? QStringLiteral("the engine did not start") : error;
    // Available only once the node is really up: a UID the controller accepted is not
    // yet a microphone anyone can record.
    isAvailable = controller.virtualMicOutput().isRunning();
    return std::nullopt;
}

void VirtualMic::stop(VantleAudioController& controller)
{
    controller.virtualMicOutput().stop();
    isAvailable = false;
}

bool VirtualMic::isEnabled() { return Defaults::standard().boolValue(QString::fromLatin1(enabledKey), true); }

void VirtualMic::setEnabled(bool enabled) { Defaults::standard().setValue(QString::fromLatin1(enabledKey), enabled); }

} // namespace vantle
