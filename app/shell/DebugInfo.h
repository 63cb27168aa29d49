// The process-wide diagnostics model of the virtual camera, shown by the diagnostics
// window: whether the camera helper runs and is connected, the process ids of the
// applications connected to the camera and the count of its active streams. It is made on its first use (when the "Debug Panel" window's
// content is first built) by the factory the program output installs, because making it
// starts acting on the camera's readers; without a factory it is a stand-in that keeps
// the initial values. Main thread only.
#pragma once

#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vantle {

class DebugInfo : public ObservableObject {
    Q_OBJECT
public:
    ~DebugInfo() override = default;

    Published<std::vector<std::int32_t>> virtualCameraClientProcessIdentifiers{this, {}};
    Published<int> virtualCameraActiveStreamCount{this, 1};
    // The camera helper runs and this process is connected to it; the stand-in never is.
    Published<bool> virtualCameraConnected{this, false};
    // What the diagnostics call an active virtual camera: a connected helper with a reader.
    bool virtualCameraActive() const { return virtualCameraConnected.get() && virtualCameraActiveStreamCount.get() >= 1; }

    // Made on the first use: by the installed factory, else the stand-in; the instance
    // is kept until the process exits and is not replaced by a later factory.
    static DebugInfo& shared();
    // Sets what makes the shared instance; the instance it returns lives as long as the
    // process. A factory installed after the first use is not asked.
    using Factory = std::function<DebugInfo*()>;
    static void installFactory(Factory factory);

protected:
    explicit DebugInfo(QObject* parent = nullptr) : ObservableObject(parent) {}
};

} // namespace vantle
