// One TCP connection carrying framed messages, in or out. Lives on the thread it was made
// on (or moved to before start()); `send` may be called from any thread and keeps the
// order of the calls. A connection that fails or is cancelled stays so: owners make a
// new one to connect again.
#pragma once

#include "platform/net/ConnectionParameters.h"
#include "platform/net/FramedMessage.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QTcpSocket;
class QTimer;

namespace vantle {

class NetworkConnection : public QObject {
    Q_OBJECT
public:
    enum class State { setup, preparing, ready, failed, cancelled };
    Q_ENUM(State)

    // Called once when the message has gone into the socket (nothing), or with the reason
    // it never will (the connection failed or was cancelled first).
    using SendCompletion = std::function<void(const std::optional<QString>& error)>;

    // Outgoing: connects to `address`:`port` on start().
    NetworkConnection(QHostAddress address, quint16 port, ConnectionParameters parameters, QObject* parent = nullptr);
    // Incoming: adopts a socket a listener accepted (ready once started).
    NetworkConnection(qintptr socketDescriptor, ConnectionParameters parameters, QObject* parent = nullptr);
    // Sends still waiting complete with an error, so their completions must not outlive
    // what they capture.
    ~NetworkConnection() override;

    void start();
    // Closes the connection; queued sends complete with an error. Idempotent.
    void cancel();

    State state() const { return state_; }
    // The peer, once known (for an accepted socket, already before start()).
    QHostAddress peerAddress() const;
    quint16 peerPort() const;
    // This end's port, while connected.
    quint16 localPort() const;
    // A text naming the peer for log lines ("192.168.1.20:50123").
    QString endpointText() const;
    // An address as text, an IPv4 one as IPv4 however the socket saw it ("192.168.1.20",
    // never "::ffff:192.168.1.20"), so that one peer is always named alike.
    static QString addressText(const QHostAddress& address);

    // Frames and sends one message. A body longer than its kind allows is refused with an
    // error (to `completion`) and not sent; so is a send on a connection not yet ready or
    // already closed. A message the framer may drop is refused the same way when it would
    // take the bytes waiting for the peer past the parameters' backlog bound; any other
    // still goes. The connection closes when the peer has not caught up (taken all
    // that waited) within the grace period after the first message left out, or when what
    // waits would grow past four times the bound. Thread-safe.
    void send(uint32_t type, QByteArray body, SendCompletion completion = {});
    // Bytes handed to the socket that the peer has not taken yet, and the messages left
    // out for the bound so far. Any thread.
    qint64 backlogBytes() const { return backlog_.load(); }
    quint64 droppedMessages() const { return dropped_.load(); }

signals:
    void stateChanged(vantle::NetworkConnection::State state);
    // One whole message, in stream order.
    void messageReceived(const vantle::FramedMessage& message);
    // Why the connection failed, just before stateChanged(failed).
    void errorOccurred(const QString& error);

private:
    void adopt();
    std::pair<QHostAddress, quint16> acceptedPeer() const;
    void setState(State state);
    void fail(const QString& error);
    void readAvailable();
    void sendOnOwnThread(uint32_t type, QByteArray body, SendCompletion completion);
    void bytesWritten(qint64 bytes);
    void finishPending(const std::optional<QString>& error);
    void watchBacklog();

    struct Pending {
        qint64 end;   // total written bytes at which the message has left
        SendCompletion completion;
    };

    ConnectionParameters parameters_;
    std::unique_ptr<MessageFramer> framer_;
    QTcpSocket* socket_ = nullptr;
    QHostAddress address_;
    quint16 port_ = 0;
    qintptr descriptor_ = -1;
    State state_ = State::setup;
    qint64 queuedBytes_ = 0;
    qint64 writtenBytes_ = 0;
    std::deque<Pending> pending_;
    QTimer* backlogTimer_ = nullptr;   // runs from a message left out until the peer caught up
    std::atomic<qint64> backlog_{0};
    std::atomic<quint64> dropped_{0};
};

} // namespace vantle
