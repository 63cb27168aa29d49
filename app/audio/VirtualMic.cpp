#include "app/audio/VirtualMic.h"

#include "app/audio/engine/AEAudioUnitOutput.h"
#include "Features/Audio/AEModules/VKAudioMeteringModule.h"
#include "Features/Audio/AEModules/VantleAudioController.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/core/StateLog.h"

namespace vantle {

VirtualMic::VirtualMic(QString deviceUUID, QObject* parent) : ObservableObject(parent), deviceUUID_(std::move(deviceUUID))
{
}

std::optional<QString> VirtualMic::start(VantleAudioController& controller)
{
    if (!controller.setVirtualMicOutputWithDeviceUUID(deviceUUID_)) return std::nullopt;
    lufsMeter_ = &controller.virtualMicLUFSMeter().lufsMeter();
    QString error;
    const bool started = controller.startWithError(&error);
    // Available only once the node is really up: a UID the controller accepted is not yet
    // a microphone anyone can record. A headphone output that could not start (no output
    // device at all) leaves the microphone as it is.
    isAvailable = controller.virtualMicOutput().isRunning();
    if (!isAvailable.get()) return error.isEmpty() ? QStringLiteral("the virtual microphone did not start") : error;
    // Said once, not on every start that finds the same reason.
    if (started) StateLog::clear(QStringLiteral("headphone output"));
    else StateLog::note(QStringLiteral("headphone output"), QStringLiteral("The headphone output did not start: ") + error);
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
