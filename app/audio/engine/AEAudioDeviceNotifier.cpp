/*
 * Relays the device registry's three change signals as the notifier's own. The first call to
 * shared() builds and connects the instance, so earlier changes are not relayed.
 */
#include "app/audio/engine/AEAudioDeviceNotifier.h"

#include "platform/audio/AudioDeviceRegistry.h"

#include <QCoreApplication>

namespace vantle {

AEAudioDeviceNotifier& AEAudioDeviceNotifier::shared()
{
    static AEAudioDeviceNotifier* notifier = [] {
        auto* made = new AEAudioDeviceNotifier;
        // A first call may come from a worker thread. moveToThread() has to run on the object's
        // current thread, which is this one; with no application object yet, the notifier stays
        // here.
        if (QCoreApplication::instance() && made->thread() != QCoreApplication::instance()->thread())
            made->moveToThread(QCoreApplication::instance()->thread());
        return made;
    }();
    return *notifier;
}

AEAudioDeviceNotifier::AEAudioDeviceNotifier()
{
    // The registry already emits on the main thread, in the session's order.
    AudioDeviceRegistry& registry = AudioDeviceRegistry::shared();
    connect(&registry, &AudioDeviceRegistry::devicesChanged, this, &AEAudioDeviceNotifier::availableDevicesChanged);
    connect(&registry, &AudioDeviceRegistry::defaultInputChanged, this, &AEAudioDeviceNotifier::defaultInputDeviceChanged);
    connect(&registry, &AudioDeviceRegistry::defaultOutputChanged, this, &AEAudioDeviceNotifier::defaultOutputDeviceChanged);
}

} // namespace vantle
