// The drawing app's end of the companion link, for tests: a TCP server on 127.0.0.1 that
// reads the client's frames with the link's framer, sends commands and video, can stop
// reading (a peer that falls behind) and can vanish; and a browser that lists whatever
// endpoints a test names.
#pragma once

#include "app/link/BasicControlMessage.h"
#include "app/link/CrossDeviceCommandType.h"
#include "app/link/DraftoraBrowser.h"
#include "app/link/VideoMessageType.h"
#include "app/link/VideoProtocol.h"
#include "platform/core/DeleteOnOwnThread.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <mutex>
#include <optional>
#include <vector>

namespace vantle::test {

// Lists what the test says, on the thread the client browses on.
class LoopbackBrowser final : public DraftoraBrowser {
public:
    ~LoopbackBrowser() override { deleteOnOwnThread(home_); }
    void start(ResultsChanged changed) override
    {
        std::lock_guard lock(mutex_);
        changed_ = std::move(changed);
        home_ = new QObject;   // on the client's thread
        if (pending_) post(*pending_);
    }
    void list(const QList<ServiceEndpoint>& results)
    {
        std::lock_guard lock(mutex_);
        if (!home_) {
            pending_ = results;
            return;
        }
        post(results);
    }

private:
    void post(QList<ServiceEndpoint> results)
    {
        QMetaObject::invokeMethod(home_, [changed = changed_, results] { changed(results); }, Qt::QueuedConnection);
    }
    std::mutex mutex_;
    ResultsChanged changed_;
    QPointer<QObject> home_;
    std::optional<QList<ServiceEndpoint>> pending_;
};


// The drawing app: accepts the client, keeps every message it receives per connection.
class DrawingPeer : public QObject {
public:
    // With `receiveBuffer`, the kernel takes at most about that many bytes for it while
    // it does not read (so that the client's own backlog shows at once).
    explicit DrawingPeer(int receiveBuffer = 0)
    {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        if (receiveBuffer > 0)   // inherited by every connection accepted
            ::setsockopt(int(server_.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket_ = socket;
                framer_ = VideoProtocol();
                ++connections;
                received.clear();
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    if (!reading_) return;
                    std::vector<FramedMessage> out;
                    QString error;
                    framer_.parse(socket->readAll(), out, error);
                    for (auto& message : out) received.push_back(std::move(message));
                });
                QObject::connect(socket, &QTcpSocket::disconnected, this, [this] { ++disconnections; });
            }
        });
    }

    // `hostName`: the host the service is published under, which tells apps of one name apart.
    ServiceEndpoint endpoint(const QString& name = QStringLiteral("Studio iPad"), const QString& hostName = {}) const
    {
        ServiceEndpoint e;
        e.name = name;
        e.hostName = hostName;
        e.type = QStringLiteral("_draftora_ios._tcp");
        e.address = QHostAddress(QHostAddress::LocalHost);
        e.port = server_.serverPort();
        return e;
    }
    void send(VideoMessageType type, const QByteArray& body) { sendRaw(VideoProtocol::frame(type, body)); }
    void sendRaw(const QByteArray& bytes) { if (socket_) socket_->write(bytes); }
    void sendCommand(CrossDeviceCommandType command, std::optional<QStringList> strings = std::nullopt,
                     std::optional<QList<float>> floats = std::nullopt)
    {
        send(VideoMessageType::control, BasicControlMessage(command, strings, floats).encode());
    }
    // Stops taking bytes off the connection, and takes them again.
    void stopReading()
    {
        reading_ = false;
        if (socket_) socket_->setReadBufferSize(1);
    }
    void resumeReading()
    {
        reading_ = true;
        if (!socket_) return;
        socket_->setReadBufferSize(0);
        QMetaObject::invokeMethod(socket_.data(), "readyRead", Qt::QueuedConnection);
    }
    // Vanishes: the connection drops and nobody listens on the port any more.
    void vanish()
    {
        if (socket_) socket_->abort();
        server_.close();
    }
    std::vector<FramedMessage> of(VideoMessageType type) const
    {
        std::vector<FramedMessage> found;
        for (const auto& m : received)
            if (VideoProtocol::kind(m) == type) found.push_back(m);
        return found;
    }

    int connections = 0;
    int disconnections = 0;
    std::vector<FramedMessage> received;

private:
    QTcpServer server_;
    QPointer<QTcpSocket> socket_;
    VideoProtocol framer_;
    bool reading_ = true;
};


} // namespace vantle::test
