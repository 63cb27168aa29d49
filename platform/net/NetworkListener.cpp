/*
 * Builds an unstarted connection out of each descriptor the TCP server accepts and emits it from
 * inside the accept hook, so nothing goes through the server's own queue of pending connections.
 */
#include "platform/net/NetworkListener.h"

#include <QTcpServer>

namespace vantle {

// Hands accepted sockets on as connections instead of QTcpSockets of its own.
class NetworkListener::Server final : public QTcpServer {
public:
    explicit Server(NetworkListener* owner) : owner_(owner) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* connection = new NetworkConnection(descriptor, owner_->parameters_, owner_);
        emit owner_->newConnection(connection);
    }

private:
    NetworkListener* owner_;
};

NetworkListener::NetworkListener(ConnectionParameters parameters, QObject* parent)
    : QObject(parent), parameters_(std::move(parameters)), server_(std::make_unique<Server>(this))
{
}

NetworkListener::~NetworkListener() = default;

bool NetworkListener::listen(quint16 port)
{
    // Any takes IPv6 peers and, where the system allows it, IPv4 ones on the same socket; AnyIPv4
    // leaves IPv6 out.
    const QHostAddress any = parameters_.ipv4Only ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(QHostAddress::Any);
    if (!server_->listen(any, port)) return false;
    // The socket exists only once listen() has succeeded, so its options cannot be applied
    // earlier.
    parameters_.applyToListener(server_->socketDescriptor());
    return true;
}

void NetworkListener::close()
{
    server_->close();
}

bool NetworkListener::isListening() const
{
    return server_->isListening();
}

quint16 NetworkListener::port() const
{
    return server_->serverPort();
}

QString NetworkListener::error() const
{
    return server_->errorString();
}

} // namespace vantle
