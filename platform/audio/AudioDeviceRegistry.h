// The session's audio devices as PipeWire announces them: every Audio/Source node (an
// input) and Audio/Sink node (an output), the default input and output from the session
// manager's "default" metadata, and the volume of each device node.
//
// Contract: one shared instance, connected on first use. Its queries answer from what the
// registry has announced so far and may be called from any thread but the real-time ones;
// its three signals are emitted on the main thread, in the order PipeWire reported the
// changes. Calls into PipeWire from other threads hold the connection's loop lock.
#pragma once

#include "platform/audio/AudioDeviceDescription.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class AudioDeviceRegistry : public QObject {
    Q_OBJECT
public:
    static AudioDeviceRegistry& shared();

    AudioDeviceRegistry();
    ~AudioDeviceRegistry() override;

    // Connects to the session's PipeWire when not connected yet (or again after the daemon
    // went away) and waits until its first listing is in; false when no daemon answers.
    bool connect();
    bool isConnected() const;

    // Devices in the order PipeWire announced them.
    std::vector<AudioDeviceDescription> devices();
    std::optional<AudioDeviceDescription> deviceWithUID(const QString& uid);
    std::optional<AudioDeviceDescription> deviceWithSerial(std::uint64_t serial);
    // The node names the "default" metadata names (empty when it names none).
    QString defaultInputUID();
    QString defaultOutputUID();
    std::optional<AudioDeviceDescription> defaultDevice(AudioDeviceDescription::Direction direction);

    // The device node's channel volumes as linear factors; empty while unknown.
    std::vector<float> channelVolumes(std::uint64_t serial);
    // Sets every channel of the device node to `linear`; false when the node is not there.
    bool setVolume(std::uint64_t serial, float linear);

    // People see volume on a cubic scale, as mixers show it: user volume v in 0...1 is the
    // linear factor v³.
    static float userVolumeFromLinear(float linear);
    static float linearFromUserVolume(float volume);

    // Waits until PipeWire has answered everything asked of it so far (a round trip), so
    // a change made elsewhere is seen afterwards. Not on the main thread's hot paths.
    void sync();

signals:
    void devicesChanged();
    void defaultInputChanged();
    void defaultOutputChanged();
    // A device's channel count, rate or volume changed.
    void deviceChanged(std::uint64_t serial);

private:
    struct Engine;
    friend struct Engine;
    std::unique_ptr<Engine> engine_;
};

} // namespace vantle
