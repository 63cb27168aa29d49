// The process-wide camera and video source state. The video sources fill it in;
// the View menu and the diagnostics window observe it.
#pragma once

#include "app/shell/PresentingHost.h"
#include "app/shell/SourceSelection.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"
#include "platform/core/SharedService.h"

#include <QString>

#include <optional>
#include <vector>

namespace vantle {

// As a presenting host it shows the shared (second) camera. Until the video sources (or a
// test) install their own, the shared instance is a plain VideoSourcesState, made on the
// first use, on the main thread.
class VideoSourcesState : public ObservableObject, public PresentingHost, public SharedService<VideoSourcesState> {
    Q_OBJECT
public:
    // Makes the camera with the display name `name` (and, for a webcam-app camera, its
    // sub-source) the shared camera and starts it when needed. Returns whether a source
    // of that name exists. Until the video sources take over, it only logs the request.
    virtual bool setSharedCamera(const QString& name, const std::optional<QString>& subsource);
    // Makes the camera with the display name `name` (and, for a webcam-app camera, its
    // sub-source) the main camera, starting it the first time; with `persist` also
    // stores both as the preferred camera. Until the video sources take over, it only
    // logs the request.
    virtual void setMainCamera(const QString& name, bool persist, const std::optional<QString>& subsource);
    // Makes the source of that display name (none for no name, or a name no source
    // has) the demo-mode camera and stores the name as the demo-mode camera's. Until
    // the video sources take over, it only logs the request.
    virtual void setDemoModeCamera(const std::optional<QString>& name);
    // Starts the main camera when it is stopped, else stops it. The stand-in starts or
    // stops the source itself.
    virtual void toggleMainCamera();
    // Lists the attached cameras again; the stand-in has none to list.
    virtual void updateSources() {}
    // The remembered main camera ("preferred-camera") and webcam-app sub-source
    // ("preferred-subsource-name"); the stand-in remembers none.
    virtual std::optional<QString> preferredCameraName() const { return std::nullopt; }
    virtual std::optional<QString> preferredSubsourceName() const { return std::nullopt; }
    // The stored display name of the demo-mode camera; none until one is chosen.
    virtual std::optional<QString> demoModeCameraName() const { return std::nullopt; }

    // Every camera source, sorted by display name.
    Published<std::vector<SourceSelection>> videoSources{this};
    // The sources in use (main, shared, activated by the pickers); the program output
    // keeps them running while the program picture is watched.
    Published<std::vector<SourceSelection>> activeSources{this};
    // The camera that fills the program picture.
    Published<SourceSelection> mainCamera{this, SourceSelection::none()};
    // The second camera, shown as shared content.
    Published<SourceSelection> sharedCamera{this, SourceSelection::none()};
    // The source that feeds demo mode; `none` for the virtual camera's own picture.
    Published<SourceSelection> demoModeCameraSource{this, SourceSelection::none()};

    void stop(std::function<void()> done) override { if (done) done(); }
    std::shared_ptr<Presentable> presentable() const override { return nullptr; }

protected:
    VideoSourcesState() = default;

private:
    friend class SharedService<VideoSourcesState>;   // makes the built-in instance
};

template <>
std::unique_ptr<VideoSourcesState> SharedService<VideoSourcesState>::makeStandIn();

} // namespace vantle
