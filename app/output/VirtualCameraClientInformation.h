// The mirror of the virtual camera's clients for the diagnostics view: whether the camera
// helper is connected (as the sink finds it, live), the process ids of the applications
// connected to the camera, the number of its readers and their names. It also
// acts on that number: when the last reader goes the active video sources are stopped,
// and when one comes back the stopped ones are started again. Both passes run on the main
// thread, which owns the video sources; values arrive there too. It is the shared
// `DebugInfo` of the diagnostics window once its factory is installed.
#pragma once

#include "app/shell/DebugInfo.h"

#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace vantle {

class CameraExtensionDevice;
class VirtualCameraSink;

class VirtualCameraClientInformation : public DebugInfo {
    Q_OBJECT
public:
    // What the passes do with the active sources, in their order: stop every running
    // source (after the sources' change notice), start every stopped one (likewise).
    struct SourcePasses {
        std::function<void()> stopRunningSources;
        std::function<void()> startStoppedSources;
    };

    // Subscribes to `device` when there is one now; without one nothing is subscribed
    // (until followExtensionDevice()), and the values keep their initial contents. The helper's connection
    // is followed on `sink` (none: never connected), or else on the device's sink.
    VirtualCameraClientInformation(VirtualCameraSink* sink, CameraExtensionDevice* device, SourcePasses passes,
                                   QObject* parent = nullptr);
    VirtualCameraClientInformation(CameraExtensionDevice* device, SourcePasses passes, QObject* parent = nullptr);

    // From now on follows the process-wide device observer, including one found or
    // replaced later (the helper started, the camera list rebuilt).
    void followExtensionDevice();

    // virtualCameraClientProcessIdentifiers and virtualCameraActiveStreamCount: see DebugInfo.
    Published<QStringList> virtualCameraClientNames{this, {}};

private:
    void countChanged(int count);
    // Subscribes to `device` instead of the one followed so far; none keeps the last values.
    void follow(CameraExtensionDevice* device);

    SourcePasses passes_;
    QPointer<CameraExtensionDevice> followed_;
    QObject* subscriptions_ = nullptr;
};

} // namespace vantle
