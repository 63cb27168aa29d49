#pragma once

#include "app/link/VeskoNetworkServer.h"
#include "app/link/views/WebcamFeedDevice.h"
#include "app/output/ProgramFeedState.h"
#include "app/sources/VideoSources.h"

#include <QObject>
#include <memory>
#include <optional>
#include <vector>

namespace vantle {

// The webcam-app server's camera list drives the video sources' list and the program
// feed's devices; a preferred camera arriving, or the main camera leaving, makes the video
// sources choose again.
class WebcamCameras final : public QObject {
public:
    WebcamCameras(VeskoNetworkServer& server, VideoSources& sources, ProgramFeedState& feed)
        : server_(server), sources_(sources), feed_(feed)
    {
        server.cameraList.sink(this, [this](const VeskoNetworkServer::Cameras& cameras) { follow(cameras); });
        server.setSourcesUpdate([this](const VeskoNetworkCamera& camera, bool connected) {
            const QString mainName = sources_.mainCamera->name();
            if (connected) {
                const auto preferred = sources_.preferredCameraName();
                if (!preferred || *preferred != camera.name() || mainName == camera.name()) return;
            } else if (mainName != camera.name()) {
                return;
            }
            sources_.updateSources();
        });
    }
    ~WebcamCameras() override
    {
        server_.setSourcesUpdate({});
        feed_.devices = {};
    }

private:
    void follow(const VeskoNetworkServer::Cameras& cameras)
    {
        // Feed devices keep their identity across list changes: only new cameras get one.
        ProgramFeedState::Devices devices;
        for (const auto& camera : cameras) {
            std::shared_ptr<ProgramFeedDevice> device;
            for (const auto& known : feed_.devices.get())
                if (static_cast<const WebcamFeedDevice&>(*known).camera() == camera.get()) device = known;
            devices.push_back(device ? device : std::make_shared<WebcamFeedDevice>(camera));
        }
        feed_.devices = std::move(devices);
        sources_.rebuildSources(std::nullopt, std::vector<std::shared_ptr<VeskoCamera>>(cameras.begin(), cameras.end()));
    }

    VeskoNetworkServer& server_;
    VideoSources& sources_;
    ProgramFeedState& feed_;
};

} // namespace vantle
