#include "app/link/VeskoNetworkServer.h"

#include "app/link/ApplicationServiceParameters.h"
#include "app/link/CompanionApprovals.h"
#include "app/link/ConnectionLogger.h"
#include "app/model/VeskoSourceSettings.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/net/NetworkConnection.h"
#include "platform/net/NetworkListener.h"
#include "platform/net/ServiceAdvertiser.h"

#include <algorithm>

namespace vantle {

namespace {

void logServerState(const QString& state)
{
    ConnectionLogger().log(QStringLiteral("Vesko server state: ") + state + QLatin1Char(' ') +
                               QString::fromLatin1(VeskoNetworkServer::kServiceType),
                           SystemColor::orange);
}

} // namespace

VeskoNetworkServer::VeskoNetworkServer(std::unique_ptr<ServiceAdvertiser> advertiser, QObject* parent)
    : ObservableObject(parent),
      listener_(new NetworkListener(applicationServiceParameters(), this)),
      advertiser_(std::move(advertiser))
{
    MainQueue::precondition("VeskoNetworkServer");
    connect(listener_, &NetworkListener::newConnection, this, [this](NetworkConnection* c) { acceptConnection(c); });
    // IPv4 on any free port; without a listener the program runs without webcam-app cameras.
    if (!listener_->listen(0)) {
        logServerState(QStringLiteral("failed ") + listener_->error());
        return;
    }
    logServerState(QStringLiteral("ready on port ") + QString::number(listener_->port()));
    if (!advertiser_) return;
    connect(advertiser_.get(), &ServiceAdvertiser::registered, this,
            [](const QString& name) { logServerState(QStringLiteral("advertised as ") + name); });
    connect(advertiser_.get(), &ServiceAdvertiser::failed, this,
            [](const QString& error) { logServerState(QStringLiteral("not advertised -- ") + error); });
    advertiser_->advertise(QString::fromLatin1(kServiceType), listener_->port());
}

VeskoNetworkServer::~VeskoNetworkServer()
{
    *alive_ = false;
    if (advertiser_) advertiser_->stop();
    listener_->close();
    // Cameras still held elsewhere (the source selection) must not report to us; the
    // others close their connections as they go.
    for (const auto& camera : cameraList.get()) camera->detachDelegate();
    cameraList.setSilently({});
}

quint16 VeskoNetworkServer::port() const { return listener_->isListening() ? listener_->port() : 0; }

void VeskoNetworkServer::acceptConnection(NetworkConnection* accepted)
{
    std::unique_ptr<NetworkConnection> connection(accepted);
    connection->setParent(nullptr);
    if (const QString why = refusal(connection->peerAddress()); !why.isEmpty()) {
        // A flood must not flood the log as well: the first refusal is told, the rest counted.
        if (refused_++ == 0)
            ConnectionLogger().log(QStringLiteral("Refused connection ") + connection->endpointText() +
                                       QStringLiteral(" -- ") + why,
                                   SystemColor::red);
        return;   // dropping it closes the socket
    }
    if (refused_ > 1)
        ConnectionLogger().log(QStringLiteral("Refused %1 more connections").arg(refused_ - 1), SystemColor::red);
    refused_ = 0;
    auto camera = std::make_shared<VeskoNetworkCamera>(std::move(connection), this);
    camera->setClockAligned(clockAligned_);
    ConnectionLogger().log(QStringLiteral("New connection ") + camera->endpointText(), SystemColor::green);
    Cameras next = cameraList.get();
    next.push_back(std::move(camera));
    cameraList = std::move(next);
}

QString VeskoNetworkServer::refusal(const QHostAddress& peer) const
{
    const Cameras& cameras = cameraList.get();
    if (cameras.size() >= kMaxConnections) return QStringLiteral("%1 connections already").arg(cameras.size());
    const auto fromPeer = std::count_if(cameras.begin(), cameras.end(),
                                        [&](const auto& camera) { return camera->peerAddress().isEqual(peer); });
    if (std::size_t(fromPeer) >= kMaxConnectionsPerPeer)
        return QStringLiteral("%1 connections from that address already").arg(fromPeer);
    const QString address = NetworkConnection::addressText(peer);
    if (approvals_ && approvals_->hasApprovedAddress(CompanionApprovals::Kind::webcamApp, address)) return {};
    const auto unapproved =
        std::count_if(cameras.begin(), cameras.end(), [](const auto& camera) { return !camera->isApproved(); });
    if (std::size_t(unapproved) >= kMaxUnapprovedConnections)
        return QStringLiteral("%1 connections not allowed yet").arg(unapproved);
    return {};
}

void VeskoNetworkServer::setApprovals(CompanionApprovals* approvals)
{
    approvals_ = approvals;
    if (!approvals_) return;
    approvals_->approved.sink(this, [this](const QList<CompanionApprovals::Device>& now) {
        for (const auto& camera : cameraList.get())
            if (!camera->name().isEmpty()) camera->setApproved(now.contains(camera->device()));
    });
    // A declined device is let go; it may ask again when the program starts anew.
    connect(approvals_, &CompanionApprovals::declined, this, [this](const CompanionApprovals::Device& device) {
        for (const auto& camera : cameraList.get())
            if (camera->device() == device) camera->closeConnection(QStringLiteral("the user did not allow it"));
    });
}

std::vector<std::shared_ptr<VeskoCamera>> VeskoNetworkServer::cameras() const
{
    return {cameraList->begin(), cameraList->end()};
}

void VeskoNetworkServer::sendTeleprompterText(const QString& caption)
{
    // The card's text is for the devices the show uses and the user let in, not for every
    // peer that connected.
    for (const auto& camera : cameraList.get())
        if (camera->isInUse() && camera->isApproved()) camera->sendTeleprompterText(caption);
}

void VeskoNetworkServer::cameraDidBecomeAvailable(VeskoNetworkCamera& camera)
{
    MainQueue::precondition("VeskoNetworkServer::cameraDidBecomeAvailable");
    if (approvals_) followApproval(camera);
    // The list is the same; observers pick up the camera's new name.
    cameraList = Cameras(cameraList.get());
    // Only now is it known which stored record is this camera's.
    if (storedSettings_) {
        const std::shared_ptr<VeskoSourceSettings> stored = storedSettings_(camera.name());
        camera.controls().replayStoredValues(stored.get());
    }
    if (sourcesUpdate_) sourcesUpdate_(camera, true);
}

void VeskoNetworkServer::followApproval(VeskoNetworkCamera& camera)
{
    const CompanionApprovals::Device device = camera.device();
    if (approvals_->isDeclined(device)) {
        camera.closeConnection(QStringLiteral("the user did not allow it"));
        return;
    }
    // An approval of the name alone is bound to this address only while no other camera
    // of that name is here.
    const Cameras& cameras = cameraList.get();
    const bool unique = std::none_of(cameras.begin(), cameras.end(), [&](const auto& other) {
        return other.get() != &camera && other->name() == device.name && other->device() != device;
    });
    const bool yes = approvals_->admit(device, unique);
    camera.setApproved(yes);
    if (!yes) approvals_->request(device);
}

void VeskoNetworkServer::cameraDidDisconnect(VeskoNetworkCamera& camera)
{
    // Called on the camera's own thread; the camera is found again by identity on the main
    // thread, where dropping it closes its connection and joins that thread.
    const VeskoNetworkCamera* departed = &camera;
    MainQueue::async([this, departed, alive = std::weak_ptr<bool>(alive_)] {
        const auto guard = alive.lock();
        if (!guard || !*guard) return;
        Cameras next = cameraList.get();
        const auto it = std::find_if(next.begin(), next.end(), [&](const auto& c) { return c.get() == departed; });
        if (it == next.end()) return;
        const std::shared_ptr<VeskoNetworkCamera> leaving = *it;
        next.erase(it);
        cameraList = std::move(next);
        if (approvals_) {
            const CompanionApprovals::Device device = leaving->device();
            // Another connection of the same device may still wait for the answer.
            const bool another = std::any_of(cameraList->begin(), cameraList->end(), [&](const auto& c) { return c->device() == device; });
            if (!another) approvals_->cancelRequest(device);
        }
        if (sourcesUpdate_) sourcesUpdate_(*leaving, false);
    });
}

} // namespace vantle
