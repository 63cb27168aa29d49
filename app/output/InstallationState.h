// The first-run checklist: may the application use a camera, the microphone and the
// screen, is the virtual camera there, is the virtual microphone there. There are no
// permission prompts on this desktop, so each access flag says whether the thing can be
// reached (a camera node or device, the PipeWire daemon, the X display). It checks once
// a second until everything holds, then stops for good. Main thread only.
#pragma once

#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QTimer>

#include <functional>
#include <memory>

namespace vantle {

class Settings;

class InstallationState : public ObservableObject {
    Q_OBJECT
public:
    struct Checks {
        std::function<bool()> cameraAccess;
        std::function<bool()> micAccess;
        std::function<bool()> screenRecordingAccess;
        std::function<bool()> cameraExtensionInstalled;
        std::function<bool()> virtualMicInstalled;
    };
    // The checks of this machine: PipeWire's socket, /dev/video*, the X display, the
    // camera observer, and whether the application's virtual microphone node is up.
    static Checks systemChecks();

    static InstallationState& shared();
    InstallationState(Checks checks, Settings& settings, QObject* parent = nullptr);

    Published<bool> cameraAccess{this, false};
    Published<bool> micAccess{this, false};
    Published<bool> screenRecordingAccess{this, false};
    Published<bool> cameraExtensionInstalled{this, false};
    Published<bool> virtualMicInstalled{this, false};
    Published<bool> willDoLater{this, false};

    bool needsAttention() const;
    bool isPolling() const { return timer_ != nullptr; }
    // One pass of checks; the timer calls it each second.
    void poll();

private:
    Checks checks_;
    Settings& settings_;
    std::unique_ptr<QTimer> timer_;
};

} // namespace vantle
