// The webcam-app server: listens on a free IPv4 port, advertises the listener as
// "_tarquellestudio_vesko._tcp" through the installed advertiser, and makes one
// VeskoNetworkCamera per accepted connection. `cameraList` is published on the main thread
// only; cameras leave it by identity when their connection ends, and leaving closes them.
#pragma once

#include "app/link/VeskoCameraDelegate.h"
#include "app/link/VeskoNetworkCamera.h"
#include "app/link/VeskoServer.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <functional>
#include <memory>
#include <vector>

class QTcpServer;

namespace vantle {

class VeskoNetworkServer final : public ObservableObject, public VeskoServer, public VeskoCameraDelegate {
    Q_OBJECT
public:
    using Cameras = std::vector<std::shared_ptr<VeskoNetworkCamera>>;
    // Advertises the service on the given port; nothing is advertised when empty.
    using Advertiser = std::function<void(const QString& serviceType, quint16 port)>;
    // Called on the main thread when a camera that the video sources should look at again
    // has come or gone (a preferred camera arrived, or the main camera left).
    using SourcesUpdate = std::function<void(const VeskoNetworkCamera& camera, bool connected)>;

    static constexpr const char* kServiceType = "_tarquellestudio_vesko._tcp";

    // Main thread. Starts listening at once; without a listener the server runs with no cameras.
    explicit VeskoNetworkServer(Advertiser advertiser = {}, QObject* parent = nullptr);
    ~VeskoNetworkServer() override;

    Published<Cameras> cameraList{this};

    // 0 while not listening.
    quint16 port() const;
    void setSourcesUpdate(SourcesUpdate update) { sourcesUpdate_ = std::move(update); }
    // Every new camera gets it, before it reads its first message.
    void setControlHandler(VeskoNetworkCamera::ControlHandler handler) { controlHandler_ = std::move(handler); }

    // VeskoServer
    std::vector<std::shared_ptr<VeskoCamera>> cameras() const override;
    void sendTeleprompterText(const QString& caption) override;

    // VeskoCameraDelegate
    void cameraDidBecomeAvailable(VeskoNetworkCamera& camera) override;
    void cameraDidDisconnect(VeskoNetworkCamera& camera) override;

private:
    void acceptConnections();

    QTcpServer* listener_;
    SourcesUpdate sourcesUpdate_;
    VeskoNetworkCamera::ControlHandler controlHandler_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace vantle
