#include "app/control/StreamDeckLinkListener.h"

#include "app/control/LoopbackPeerUser.h"
#include "app/link/ApplicationServiceParameters.h"
#include "platform/net/AvahiServiceAdvertiser.h"

#include <QTcpServer>
#include <QtEndian>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vantle {

// Hands accepted sockets to the listener as descriptors, for connections of the link's
// own parameters.
class StreamDeckLinkListener::Server final : public QTcpServer {
public:
    explicit Server(StreamDeckLinkListener& owner) : owner_(owner) {}

protected:
    void incomingConnection(qintptr descriptor) override { owner_.accept(descriptor); }

private:
    StreamDeckLinkListener& owner_;
};

QString StreamDeckLinkListener::serviceType()
{
    return QStringLiteral("_tarquelle_streamdeck._tcp");
}

StreamDeckLinkListener::StreamDeckLinkListener(StreamDeckProgramState& state,
                                               std::unique_ptr<ServiceAdvertiser> advertiser, QObject* parent)
    : QObject(parent), state_(state), advertiser_(std::move(advertiser))
{
    if (!advertiser_) advertiser_ = std::make_unique<AvahiServiceAdvertiser>();
}

StreamDeckLinkListener::~StreamDeckLinkListener()
{
    client_.reset();
    if (advertiser_) advertiser_->stop();
}

bool StreamDeckLinkListener::start()
{
    if (server_ && server_->isListening()) return true;
    server_ = std::make_unique<Server>(*this);
    // Loopback only: the plug-in runs on this computer, and nothing the link tells
    // (running applications, camera names) is meant for the network.
    if (!server_->listen(QHostAddress(QHostAddress::LocalHost), 0)) {
        server_.reset();
        return false;
    }
    applicationServiceParameters().applyToListener(server_->socketDescriptor());
    log(QStringLiteral("Strem Deck Listener state: ready on 127.0.0.1:") + QString::number(server_->serverPort()),
        SystemColor::orange);
    advertiser_->advertise(serviceType(), server_->serverPort());
    return true;
}

bool StreamDeckLinkListener::isListening() const
{
    return server_ && server_->isListening();
}

quint16 StreamDeckLinkListener::port() const
{
    return isListening() ? server_->serverPort() : 0;
}

void StreamDeckLinkListener::accept(qintptr descriptor)
{
    // Any user of this computer can reach 127.0.0.1: a connection of another user is
    // closed before it hears or says anything.
    sockaddr_in peerAddress{};
    socklen_t length = sizeof peerAddress;
    const bool known = ::getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&peerAddress), &length) == 0 &&
                       peerAddress.sin_family == AF_INET;
    const QHostAddress peer(known ? qFromBigEndian(peerAddress.sin_addr.s_addr) : 0u);
    const quint16 peerPort = known ? qFromBigEndian(peerAddress.sin_port) : 0;
    if (!known || !LoopbackPeerUser::isOwnUser(peer, peerPort, server_->serverPort())) {
        log(QStringLiteral("Stream Deck: refused a connection from another user at ") + peer.toString() + u':' +
                QString::number(peerPort),
            SystemColor::red);
        ::close(int(descriptor));
        return;
    }
    auto connection = std::make_unique<NetworkConnection>(descriptor, applicationServiceParameters());
    auto client = std::make_unique<StreamDeckClient>(std::move(connection), state_);
    const NetworkConnection::State state = client->connection().state();
    // A connection that failed as it started replaces nothing: the plug-in connected
    // now, if any, stays.
    if (state == NetworkConnection::State::failed || state == NetworkConnection::State::cancelled) {
        log(QStringLiteral("Stream Deck: a new connection failed at once; the current one stays"), SystemColor::red);
        return;
    }
    log(QStringLiteral("New Stream Deck Connection ") + client->connection().endpointText(), SystemColor::green);
    // The newest plug-in wins; the connection it replaces is closed rather than left to
    // send into the void.
    client_.reset();
    StreamDeckClient* raw = client.get();
    connect(raw, &StreamDeckClient::finished, this, [this, raw] {
        if (client_.get() != raw) return;
        // Let go once the connection's own notification has returned.
        client_.release()->deleteLater();
        emit clientChanged(nullptr);
    });
    client_ = std::move(client);
    emit clientChanged(raw);
}

} // namespace vantle
