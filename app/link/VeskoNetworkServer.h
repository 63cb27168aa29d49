// The webcam-app server: listens on a free IPv4 port with the companion link's framing,
// advertises the listener as "_tarquellestudio_vesko._tcp" through the advertiser it is
// given, and makes one VeskoNetworkCamera per accepted connection. `cameraList` is
// published on the main thread only; a camera leaves it by identity when its connection
// ends (not every camera of its name), and leaving closes it. It holds at most
// kMaxConnections connections, kMaxConnectionsPerPeer of them from one address, and
// kMaxUnapprovedConnections of them not approved, unless they come from an address a
// device was approved at; one more is closed as it comes. A camera is approved by its name
// at its address; two cameras of one name at different addresses are asked about each,
// and a camera the user declines is closed. Captions go only to approved cameras in use.
#pragma once

#include "app/link/VeskoCameraDelegate.h"
#include "app/link/VeskoNetworkCamera.h"
#include "app/link/VeskoServer.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"
#include "platform/net/ServiceAdvertiser.h"

#include <QHostAddress>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>


namespace vantle {

class CompanionApprovals;
class NetworkConnection;
class NetworkListener;
class VeskoSourceSettings;

class VeskoNetworkServer final : public ObservableObject, public VeskoServer, public VeskoCameraDelegate {
    Q_OBJECT
public:
    using Cameras = std::vector<std::shared_ptr<VeskoNetworkCamera>>;
    // The stored source settings of the camera of that name (none when it has none).
    using StoredSettings = std::function<std::shared_ptr<VeskoSourceSettings>(const QString& cameraName)>;
    // Called on the main thread when a camera that the video sources should look at again
    // has come or gone (a preferred camera arrived, or the main camera left).
    using SourcesUpdate = std::function<void(const VeskoNetworkCamera& camera, bool connected)>;

    static constexpr const char* kServiceType = "_tarquellestudio_vesko._tcp";
    // Each connection has a thread of its own: these bound them.
    static constexpr std::size_t kMaxConnections = 16;
    static constexpr std::size_t kMaxConnectionsPerPeer = 4;
    // Cameras not let in yet (named or not) from addresses no device was approved at: a
    // crowd of strangers leaves room for the devices the user knows.
    static constexpr std::size_t kMaxUnapprovedConnections = 8;

    // Main thread. Starts listening at once and then advertises the port (nothing is
    // advertised without an advertiser); without a listener the server runs with no cameras.
    explicit VeskoNetworkServer(std::unique_ptr<ServiceAdvertiser> advertiser = nullptr, QObject* parent = nullptr);
    ~VeskoNetworkServer() override;

    Published<Cameras> cameraList{this};

    // 0 while not listening.
    quint16 port() const;
    void setSourcesUpdate(SourcesUpdate update) { sourcesUpdate_ = std::move(update); }
    // Read when a camera names itself: its stored control values go to the device then.
    void setStoredSettings(StoredSettings stored) { storedSettings_ = std::move(stored); }
    // Given to every camera accepted afterwards (VeskoNetworkCamera::setClockAligned).
    void setClockAligned(std::function<void(VeskoNetworkCamera::Clock)> aligned) { clockAligned_ = std::move(aligned); }
    // Whose video may enter the program: a camera that names itself is approved there or
    // asked about, and follows its approval as it changes. Without it none is approved.
    void setApprovals(CompanionApprovals* approvals);

    // VeskoServer
    std::vector<std::shared_ptr<VeskoCamera>> cameras() const override;
    void sendTeleprompterText(const QString& caption) override;

    // VeskoCameraDelegate
    void cameraDidBecomeAvailable(VeskoNetworkCamera& camera) override;
    void cameraDidDisconnect(VeskoNetworkCamera& camera) override;

private:
    void acceptConnection(NetworkConnection* connection);
    // Why a connection from `peer` may not be had now; empty when it may.
    QString refusal(const QHostAddress& peer) const;
    // Approves or asks about `camera` as it names itself or the approvals change.
    void followApproval(VeskoNetworkCamera& camera);

    NetworkListener* listener_;
    std::unique_ptr<ServiceAdvertiser> advertiser_;
    SourcesUpdate sourcesUpdate_;
    StoredSettings storedSettings_;
    std::function<void(VeskoNetworkCamera::Clock)> clockAligned_;
    // Connections refused since the last one taken: said once, then counted.
    std::size_t refused_ = 0;
    CompanionApprovals* approvals_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace vantle
