// The virtual microphone: the program mix published as an audio source node that other
// applications (and the recording service) record by its UID. It points the controller's
// virtual-microphone output at that node and says whether the node is up. The publication
// can be switched off and on ("Uninstall/Install Virtual Mic"), which is stored under
// "virtual-mic-enabled" (on by default). Main thread.
#pragma once

#include "app/audio/engine/AEAudioDevice.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QString>

#include <optional>

namespace vantle {

class LUFSMeter;
class VantleAudioController;

class VirtualMic : public ObservableObject {
    Q_OBJECT
public:
    static constexpr const char* defaultDeviceUID = AEAudioDevice::virtualMicrophoneUID;
    static constexpr const char* enabledKey = "virtual-mic-enabled";

    explicit VirtualMic(QString deviceUUID, QObject* parent = nullptr);

    const QString& deviceUUID() const { return deviceUUID_; }
    // True while the node is published and running.
    Published<bool> isAvailable{this, false};
    // The loudness meter of the program mix, once started.
    const LUFSMeter* lufsMeter() const { return lufsMeter_; }

    // Publishes the node through the controller and starts the engine's outputs. Nothing
    // when started (or when the controller cannot drive that UID: isAvailable stays
    // false); the reason when the engine failed to start.
    std::optional<QString> start(VantleAudioController& controller);
    // Withdraws the node; the mix stops with it (it is clocked by the node).
    void stop(VantleAudioController& controller);

    // The stored publication switch.
    static bool isEnabled();
    static void setEnabled(bool enabled);

private:
    QString deviceUUID_;
    const LUFSMeter* lufsMeter_ = nullptr;
};

} // namespace vantle
