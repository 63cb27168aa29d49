// The process-wide camera-extension installation state, observed by the Output menu and
// the camera prompts: the last known installation status (kept across launches by the
// program output's installer), the progress of the request in flight and its error text,
// and the install and uninstall requests. The program output installs its installer as
// the shared instance at start-up; until then a stand-in logs each request and changes
// nothing. Main thread only.
#pragma once

#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"
#include "platform/core/SharedService.h"

#include <QString>

#include <optional>

namespace vantle {

class ExtensionState : public ObservableObject, public SharedService<ExtensionState> {
    Q_OBJECT
public:
    static constexpr const char* kExtensionIdentifier = "oskavel.Vantle.Kestrune.Camera";

    enum class Status { unknown, notInstalled, installed, uninstalled, requiresReboot, requiresApproval };
    enum class Progress { installing, uninstalling, error };

    ~ExtensionState() override = default;

    Published<Status> status{this, Status::unknown};
    Published<std::optional<Progress>> progress{this, std::nullopt};
    Published<std::optional<QString>> errorMessage{this, std::nullopt};

    // Submit a request; its outcome arrives later, on the main thread, in the three values.
    virtual void install();
    virtual void uninstall();

    // The request above would hide the static install(ExtensionState*) by which the
    // program output puts its installer in the stand-in's place. Take shared() after
    // that (the stand-in never turns into the installer).
    using SharedService<ExtensionState>::install;

protected:
    explicit ExtensionState(QObject* parent = nullptr) : ObservableObject(parent) {}
};

template <>
std::unique_ptr<ExtensionState> SharedService<ExtensionState>::makeStandIn();

} // namespace vantle
