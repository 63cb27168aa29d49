// The audio device layer's three notifications, as signals on the main thread:
// "AEAudioDeviceAvailableDevicesChangedNotification", "AEAudioDeviceDefaultInputDeviceChangedNotification"
// and "AEAudioDeviceDefaultOutputDeviceChangedNotification". One shared instance, listening
// to the session from its first use for the rest of the process.
#pragma once

#include <QObject>

namespace vantle {

class AEAudioDeviceNotifier : public QObject {
    Q_OBJECT
public:
    static AEAudioDeviceNotifier& shared();

signals:
    void availableDevicesChanged();
    void defaultInputDeviceChanged();
    void defaultOutputDeviceChanged();

private:
    AEAudioDeviceNotifier();
};

} // namespace vantle
