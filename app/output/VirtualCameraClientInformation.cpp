#include "app/output/VirtualCameraClientInformation.h"

#include "app/output/CameraExtensionDevice.h"
#include "app/output/VirtualCameraSink.h"
#include "platform/dispatch/MainQueue.h"

#include <QPointer>

namespace vantle {

VirtualCameraClientInformation::VirtualCameraClientInformation(CameraExtensionDevice* device, SourcePasses passes,
                                                               QObject* parent)
    : VirtualCameraClientInformation(device ? &device->sink() : nullptr, device, std::move(passes), parent)
{
}

VirtualCameraClientInformation::VirtualCameraClientInformation(VirtualCameraSink* sink, CameraExtensionDevice* device,
                                                               SourcePasses passes, QObject* parent)
    : DebugInfo(parent), passes_(std::move(passes))
{
    if (sink) {
        virtualCameraConnected.set(sink->isConnected());
        connect(sink, &VirtualCameraSink::connectionChanged, this,
                [this](bool connected) { virtualCameraConnected.set(connected); });
        // A sink that goes away takes the connection with it.
        connect(sink, &QObject::destroyed, this, [this] { virtualCameraConnected.set(false); });
    }
    follow(device);
}

void VirtualCameraClientInformation::followExtensionDevice()
{
    follow(CameraExtensionDevice::extensionDevice());
    // The device is found (again) once the helper runs, maybe long after this was made.
    connect(&CameraExtensionDevice::extensionDeviceChanges(), &ObservableObject::changed, this,
            [this] { follow(CameraExtensionDevice::extensionDevice()); });
}

void VirtualCameraClientInformation::follow(CameraExtensionDevice* device)
{
    if (!device || device == followed_) return;
    followed_ = device;
    // The subscriptions to the device followed before end with their context.
    delete subscriptions_;
    subscriptions_ = new QObject(this);
    // Each subscription delivers the current value at once, then every change.
    countChanged(device->activeStreamsCount.get());
    device->activeStreamsCount.sink(subscriptions_, [this](const int& count) { countChanged(count); });
    virtualCameraClientProcessIdentifiers.set(device->clientProcessIdentifiers.get());
    device->clientProcessIdentifiers.sink(
        subscriptions_, [this](const std::vector<std::int32_t>& pids) { virtualCameraClientProcessIdentifiers.set(pids); });
    virtualCameraClientNames.set(device->clientApplicationNames.get());
    device->clientApplicationNames.sink(subscriptions_,
                                        [this](const QStringList& names) { virtualCameraClientNames.set(names); });
}

void VirtualCameraClientInformation::countChanged(int count)
{
    virtualCameraActiveStreamCount.set(count);
    QPointer<VirtualCameraClientInformation> self(this);
    // Both passes touch the video sources, which belong to the main thread: queue them
    // there in the order the counts came.
    MainQueue::async([self, count] {
        if (!self) return;
        if (count == 0) {
            if (self->passes_.stopRunningSources) self->passes_.stopRunningSources();
        } else if (count > 0) {
            if (self->passes_.startStoppedSources) self->passes_.startStoppedSources();
        }
    });
}

} // namespace vantle
