// One microphone the user can pick: its device, whether it is routed into the mix (it
// then holds an AudioRouter), its own input volume and its stored delay. Made by the
// device-list refresh of AudioState; lives while its device is listed. Main thread.
#pragma once

#include "app/audio/AudioInputBase.h"
#include "platform/core/Published.h"

#include <QString>

#include <memory>
#include <optional>

namespace vantle {

class AudioRouter;

class AvailableAudioInputDevice : public AudioInputBase, public std::enable_shared_from_this<AvailableAudioInputDevice> {
    Q_OBJECT
public:
    static std::shared_ptr<AvailableAudioInputDevice> make(std::shared_ptr<AEAudioDevice> device);
    ~AvailableAudioInputDevice() override;

    // The device's UID, taken when the entry was made.
    const QString& id() const { return uid_; }
    const QString& name() const { return name_; }

    // Turning it on gives the microphone a new router (in the mix); turning it off takes
    // the microphone out of the mix and drops the router. Writing the same value does
    // nothing.
    bool recordingEnabled() const { return recordingEnabled_; }
    void setRecordingEnabled(bool enabled);
    void updateMonitoring();

    const std::shared_ptr<AudioRouter>& audioRouter() const { return audioRouter_; }
    void setAudioRouter(std::shared_ptr<AudioRouter> router);

    Published<float> volume{this, 1.0f};

    // The device's own input volume (0...1); nothing when it cannot be read.
    std::optional<float> deviceVolume() const;
    void setDeviceVolume(std::optional<float> volume);

    // Stores the microphone's delay under "<UID>-delay-in-ms" and applies it to its channel.
    void setDelay(int milliseconds);
    static QString delayKey(const QString& uid) { return uid + QStringLiteral("-delay-in-ms"); }

private:
    explicit AvailableAudioInputDevice(std::shared_ptr<AEAudioDevice> device);

    QString uid_;
    QString name_;
    bool recordingEnabled_ = true;
    std::shared_ptr<AudioRouter> audioRouter_;
};

} // namespace vantle
