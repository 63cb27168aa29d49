// The program's camera sources: the attached cameras (with equal names told apart) and
// the companion webcam app's cameras in one list sorted by name; the main, shared and
// demo-mode cameras; the preferred camera restored on each refresh; and the handle on the
// program's own virtual camera. It is the real state behind the shell's VideoSourcesState
// and one of the presenting hosts (the shared camera). Main thread only.
#pragma once

#include "app/shell/VideoSourcesService.h"
#include "app/shell/VideoSourcesState.h"
#include "platform/media/CaptureDevice.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class CameraLayerControl;
class CaptureDeviceDiscovery;
class CaptureDeviceStream;
class Defaults;
class LookupTable;
class Settings;
class VeskoCamera;
class VirtualCameraAudience;

class VideoSources : public VideoSourcesState, public VideoSourcesService {
    Q_OBJECT
public:
    struct Dependencies {
        Defaults* store = nullptr;            // the standard store when null
        Settings* settings = nullptr;         // the shared settings when null
        CameraLayerControl* cameraLayer = nullptr;   // the shared one when null
        // Cameras now attached, followed for hot-plug. Without it nothing is discovered
        // and the lists come from rebuildSources() alone.
        CaptureDeviceDiscovery* discovery = nullptr;
        // Makes a camera's stream; the real capture stream when empty.
        std::function<std::shared_ptr<CaptureDeviceStream>(const CaptureDevice&, const std::optional<QString>&)> makeStream;
        // Makes the handle on the virtual camera once its device is found (the program
        // output supplies it); without it the virtual camera stays unknown.
        std::function<std::shared_ptr<VirtualCameraAudience>(const CaptureDevice&)> makeExtensionDevice;
        // The webcam app's cameras now connected.
        std::function<std::vector<std::shared_ptr<VeskoCamera>>()> veskoCameras;
    };

    explicit VideoSources(Dependencies dependencies);
    ~VideoSources() override;

    // Stored settings: "preferred-camera", "preferred-subsource-name", "demo-mode-camera-name".
    std::optional<QString> preferredCameraName() const override;
    std::optional<QString> preferredSubsourceName() const override;
    std::optional<QString> demoModeCameraName() const override;

    // videoSources, activeSources, mainCamera, sharedCamera and demoModeCameraSource are
    // the shell state's; this fills them.
    Published<std::shared_ptr<CaptureDeviceStream>> demoModeCameraStream{this};

    const std::shared_ptr<VirtualCameraAudience>& extensionDevice() const { return extensionDevice_; }
    const std::shared_ptr<const LookupTable>& mainCameraLUT() const { return mainCameraLUT_; }

    // The devices now attached: all video devices, those that are cameras (everything but
    // the program's own virtual camera) and the virtual camera itself.
    std::vector<CaptureDevice> videoCaptureDevices() const;
    static std::vector<CaptureDevice> cameraDevices(const std::vector<CaptureDevice>& devices);
    static std::optional<CaptureDevice> virtualCameraDevice(const std::vector<CaptureDevice>& devices);

    void updateSources() override;
    // Either part may be left out: that part keeps the entries of the current list.
    void rebuildSources(const std::optional<std::vector<CaptureDevice>>& devices,
                        const std::optional<std::vector<std::shared_ptr<VeskoCamera>>>& veskoCameras);
    void setMainCamera(const QString& name, bool persist, const std::optional<QString>& subsource) override;
    bool setSharedCamera(const QString& name, const std::optional<QString>& subsource) override;
    void setDemoModeCamera(const std::optional<QString>& name) override;
    void activateSource(const std::optional<QString>& name);
    void toggleMainCamera() override;
    void updateMainCameraLUT() override;
    void loadCubeLUT(const std::optional<QUrl>& file, const SourceSelection& source, LUTLoaded loaded = {}) override;
    void refreshVirtualCamera();

    // Presenting host: the shared camera's stream.
    std::shared_ptr<Presentable> presentable() const override;
    void stop(std::function<void()> done) override;

private:
    std::optional<QString> storedText(const QString& key) const;
    void storeText(const QString& key, const std::optional<QString>& value);
    std::shared_ptr<CaptureDeviceStream> makeStream(const CaptureDevice& device, const std::optional<QString>& name) const;
    static bool sameSources(const std::vector<SourceSelection>& a, const std::vector<SourceSelection>& b);
    std::optional<SourceSelection> source(const QString& displayName) const;
    void appendActive(const SourceSelection& selection);

    Dependencies dependencies_;
    Defaults& store_;
    Settings& settings_;
    CameraLayerControl& cameraLayer_;
    std::shared_ptr<VirtualCameraAudience> extensionDevice_;
    std::shared_ptr<const LookupTable> mainCameraLUT_;
};

} // namespace vantle
