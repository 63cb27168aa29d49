#include "app/link/VeskoNetworkServer.h"

#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace vantle {

VeskoNetworkServer::VeskoNetworkServer(Advertiser advertiser, QObject* parent)
    : ObservableObject(parent), listener_(new QTcpServer(this))
{
    MainQueue::precondition("VeskoNetworkServer");
    connect(listener_, &QTcpServer::newConnection, this, [this] { acceptConnections(); });
    // IPv4 on any free port; without a listener the program runs without webcam-app cameras.
    if (!listener_->listen(QHostAddress::AnyIPv4, 0)) {
        logColored(LogColor::Ignored, QStringLiteral("Vesko server state: failed ") + listener_->errorString());
        return;
    }
    logColored(LogColor::Ignored, QStringLiteral("Vesko server state: ready ") + QString::fromLatin1(kServiceType) +
                                      QStringLiteral(" on port ") + QString::number(listener_->serverPort()));
    if (advertiser) advertiser(QString::fromLatin1(kServiceType), listener_->serverPort());
}

VeskoNetworkServer::~VeskoNetworkServer()
{
    *alive_ = false;
    listener_->close();
    // Cameras still held elsewhere (the source selection) must not report to us; the
    // others close their connections as they go.
    for (const auto& camera : cameraList.get()) camera->detachDelegate();
    cameraList.setSilently({});
}

quint16 VeskoNetworkServer::port() const { return listener_->isListening() ? listener_->serverPort() : 0; }

void VeskoNetworkServer::acceptConnections()
{
    while (QTcpSocket* socket = listener_->nextPendingConnection()) {
        logColored(LogColor::Ready, QStringLiteral("New connection ") + socket->peerAddress().toString() +
                                        QLatin1Char(':') + QString::number(socket->peerPort()));
        auto camera = std::make_shared<VeskoNetworkCamera>(socket, this);
        if (controlHandler_) camera->setControlHandler(controlHandler_);
        Cameras next = cameraList.get();
        next.push_back(std::move(camera));
        cameraList = std::move(next);
    }
}

std::vector<std::shared_ptr<VeskoCamera>> VeskoNetworkServer::cameras() const
{
    return {cameraList->begin(), cameraList->end()};
}

void VeskoNetworkServer::sendTeleprompterText(const QString& caption)
{
    for (const auto& camera : cameraList.get()) camera->sendTeleprompterText(caption);
}

void VeskoNetworkServer::cameraDidBecomeAvailable(VeskoNetworkCamera& camera)
{
    MainQueue::precondition("VeskoNetworkServer::cameraDidBecomeAvailable");
    // The list is the same; observers pick up the camera's new name.
    cameraList = Cameras(cameraList.get());
    if (sourcesUpdate_) sourcesUpdate_(camera, true);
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
        if (sourcesUpdate_) sourcesUpdate_(*leaving, false);
    });
}

} // namespace vantle
