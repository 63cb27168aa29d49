// Accepts TCP connections of one kind of link on every IPv4 (or every) address. Each
// accepted socket becomes a NetworkConnection owned by whoever takes it from
// newConnection(); until then it belongs to the listener. Lives on its thread.
#pragma once

#include "platform/net/ConnectionParameters.h"
#include "platform/net/NetworkConnection.h"

#include <QObject>
#include <QString>

#include <memory>

namespace vantle {

class NetworkListener : public QObject {
    Q_OBJECT
public:
    explicit NetworkListener(ConnectionParameters parameters, QObject* parent = nullptr);
    ~NetworkListener() override;

    // Listens on `port` (0: any free one). False, with error() saying why, when the port
    // cannot be had.
    bool listen(quint16 port = 0);
    void close();
    bool isListening() const;
    quint16 port() const;
    QString error() const;

signals:
    // A peer connected. The connection is not started; the receiver takes ownership
    // (setParent or a unique_ptr) and starts it.
    void newConnection(vantle::NetworkConnection* connection);

private:
    class Server;
    ConnectionParameters parameters_;
    std::unique_ptr<Server> server_;
};

} // namespace vantle
