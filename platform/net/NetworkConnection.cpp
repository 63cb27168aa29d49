/*
 * Carries framed messages over one TCP socket, either dialled by start() or adopted from an
 * accepted descriptor. Incoming bytes go through the framer and leave as messageReceived().
 * Outgoing messages are written on the connection's own thread, and their completions wait in a
 * queue ordered by byte position until bytesWritten() has counted that far. Errors end in fail()
 * and deliberate closing in cancel(); both abort the socket and answer the waiting completions,
 * and neither state can be left again.
 */
#include "platform/net/NetworkConnection.h"

#include "platform/core/DeleteOnOwnThread.h"
#include "platform/core/Log.h"

#include <QMetaObject>
#include <QPointer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vantle {

NetworkConnection::NetworkConnection(QHostAddress address, quint16 port, ConnectionParameters parameters,
                                     QObject* parent)
    : QObject(parent), parameters_(std::move(parameters)), address_(std::move(address)), port_(port)
{
    if (parameters_.makeFramer) framer_ = parameters_.makeFramer();
}

// Takes over the descriptor: start() hands it to the socket, and without a start() the destructor
// closes it.
NetworkConnection::NetworkConnection(qintptr socketDescriptor, ConnectionParameters parameters, QObject* parent)
    : QObject(parent), parameters_(std::move(parameters)), descriptor_(socketDescriptor)
{
    if (parameters_.makeFramer) framer_ = parameters_.makeFramer();
}

NetworkConnection::~NetworkConnection()
{
    if (socket_) {
        // Cut off first, so that the signals abort() raises do not reach an object being
        // destroyed.
        socket_->disconnect(this);
        socket_->abort();
        // Owners drop connections from their handlers, that is from inside one of the
        // socket's own notifications (a message read, an error, the peer leaving): the
        // socket must outlive that call.
        socket_->setParent(nullptr);
        deleteOnOwnThread(socket_);
    } else if (descriptor_ >= 0) {
        ::close(int(descriptor_));   // accepted but never started: nobody else closes it
    }
    // Sends still waiting are answered with an error, but no state change is signalled.
    finishPending(QStringLiteral("the connection was closed"));
}

void NetworkConnection::start()
{
    // Works once only: a second call, or one after cancel(), does nothing.
    if (state_ != State::setup) return;
    socket_ = new QTcpSocket(this);
    connect(socket_, &QTcpSocket::readyRead, this, &NetworkConnection::readAvailable);
    connect(socket_, &QTcpSocket::bytesWritten, this, &NetworkConnection::bytesWritten);
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (state_ == State::cancelled || state_ == State::failed) return;
        fail(socket_->errorString());
    });
    // A closing peer can be reported both as an error and here. Whichever comes first counts,
    // since fail() disconnects the socket's signals.
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        if (state_ == State::ready || state_ == State::preparing)
            fail(QStringLiteral("the peer closed the connection"));
    });
    if (!framer_) {
        // Passes through `preparing` even though nothing was opened, so observers see the same
        // order of states as for other failures.
        setState(State::preparing);
        fail(QStringLiteral("no framer for the connection"));
        return;
    }

    if (descriptor_ >= 0) {
        if (!socket_->setSocketDescriptor(descriptor_)) {
            setState(State::preparing);
            fail(socket_->errorString());
            return;
        }
        // Set before `ready` is announced, so a message sent from a state handler already travels
        // with these options.
        parameters_.applyToSocket(descriptor_);
        setState(State::preparing);
        setState(State::ready);
        // Bytes that arrived before the socket was adopted.
        if (socket_->bytesAvailable() > 0) QMetaObject::invokeMethod(this, &NetworkConnection::readAvailable, Qt::QueuedConnection);
        return;
    }

    setState(State::preparing);
    // Checked before dialling, so a refused address causes no traffic.
    if (parameters_.ipv4Only && address_.protocol() != QAbstractSocket::IPv4Protocol) {
        fail(QStringLiteral("%1 is no IPv4 address").arg(address_.toString()));
        return;
    }
    connect(socket_, &QTcpSocket::connected, this, [this] {
        parameters_.applyToSocket(socket_->socketDescriptor());
        setState(State::ready);
    });
    socket_->connectToHost(address_, port_);
}

void NetworkConnection::cancel()
{
    if (state_ == State::cancelled) return;
    // A failed connection stays failed: cancelling it signals no further state.
    const bool wasOpen = state_ != State::failed;
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
    finishPending(QStringLiteral("the connection was cancelled"));
    if (backlogTimer_) backlogTimer_->stop();
    if (wasOpen) setState(State::cancelled);
}

// Asks the live socket first, then the kernel for an accepted descriptor not yet started, and
// otherwise gives the address from construction.
QHostAddress NetworkConnection::peerAddress() const
{
    if (socket_ && socket_->state() != QAbstractSocket::UnconnectedState) return socket_->peerAddress();
    if (!socket_ && descriptor_ >= 0) return acceptedPeer().first;
    return address_;
}

quint16 NetworkConnection::peerPort() const
{
    if (socket_ && socket_->state() != QAbstractSocket::UnconnectedState) return socket_->peerPort();
    if (!socket_ && descriptor_ >= 0) return acceptedPeer().second;
    return port_;
}

// Works on the bare descriptor, before a QTcpSocket exists. Gives a null address and port 0 when
// the kernel names no peer.
std::pair<QHostAddress, quint16> NetworkConnection::acceptedPeer() const
{
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(int(descriptor_), reinterpret_cast<sockaddr*>(&peer), &length) != 0) return {};
    QHostAddress address;
    quint16 port = 0;
    if (peer.ss_family == AF_INET || peer.ss_family == AF_INET6) {
        address.setAddress(reinterpret_cast<const sockaddr*>(&peer));
        // The kernel stores the port in network byte order, and QHostAddress takes only the
        // address from the structure.
        port = peer.ss_family == AF_INET ? ntohs(reinterpret_cast<const sockaddr_in*>(&peer)->sin_port)
                                         : ntohs(reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_port);
    }
    return {address, port};
}

quint16 NetworkConnection::localPort() const
{
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState ? socket_->localPort() : 0;
}

QString NetworkConnection::endpointText() const
{
    return addressText(peerAddress()) + QLatin1Char(':') + QString::number(peerPort());
}

// Shows an IPv4 peer in dotted form even when an IPv6 socket reports it as an IPv4-mapped address.
QString NetworkConnection::addressText(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

// Can be called from another thread. The completion runs on the connection's thread; for a refused
// message sent from that thread, it runs before send() returns.
void NetworkConnection::send(uint32_t type, QByteArray body, SendCompletion completion)
{
    if (QThread::currentThread() == thread()) {
        sendOnOwnThread(type, std::move(body), std::move(completion));
        return;
    }
    // Queued calls from one thread run in the order they were made.
    QMetaObject::invokeMethod(
        this,
        [this, type, body = std::move(body), completion = std::move(completion)]() mutable {
            sendOnOwnThread(type, std::move(body), std::move(completion));
        },
        Qt::QueuedConnection);
}

void NetworkConnection::sendOnOwnThread(uint32_t type, QByteArray body, SendCompletion completion)
{
    // Answers this one message and leaves the connection as it is.
    auto refuse = [&](const QString& why) {
        if (completion) completion(why);
    };
    if (state_ != State::ready || !socket_) return refuse(QStringLiteral("the connection is not ready"));
    if (!framer_->acceptsOutgoing(type, body.size()))
        return refuse(QStringLiteral("a body of %1 bytes is too long for messages of type %2").arg(body.size()).arg(type));

    const QByteArray header = framer_->header(type, quint32(body.size()));
    const qint64 length = header.size() + body.size();
    // A peer that does not keep up loses what it can do without, never the rest, and is
    // let go before its backlog costs more than a bounded amount of memory.
    const qint64 limit = parameters_.sendBacklogLimit;
    // Counts what Qt still buffers; bytes already handed to the kernel are not in it.
    const qint64 backlog = socket_->bytesToWrite();
    // With a limit of 1,000,000 and 900,000 waiting, a droppable message of 150,000 bytes is left
    // out and one of 80,000 goes. With nothing waiting, any size goes.
    if (limit > 0 && framer_->mayDrop(type) && backlog > 0 && backlog + length > limit) {
        ++dropped_;
        // Behind from here on: the peer has a grace period to catch up.
        if (!backlogTimer_) {
            backlogTimer_ = new QTimer(this);
            backlogTimer_->setSingleShot(true);
            connect(backlogTimer_, &QTimer::timeout, this, [this] {
                if (socket_ && socket_->bytesToWrite() > 0)
                    fail(QStringLiteral("the peer did not catch up within %1 ms").arg(parameters_.sendBacklogGrace.count()));
            });
        }
        // Later drops do not restart the timer, so the grace period counts from the first one.
        // Only a backlog of zero stops it early.
        if (!backlogTimer_->isActive()) backlogTimer_->start(parameters_.sendBacklogGrace);
        return refuse(QStringLiteral("left out: the peer is not keeping up"));
    }
    // One message of any allowed size still goes into an empty queue.
    if (limit > 0 && backlog > 0 && backlog + length > 4 * limit) {
        // With a limit of 1,000,000, a backlog of 3,900,000 and a message of 200,000 end the
        // connection, as 4,100,000 is above 4,000,000. Only kinds that must not be dropped get
        // here; droppable ones returned above.
        const QString error = QStringLiteral("the peer stopped reading");
        // This message is not in `pending_` yet, so fail() would not answer its completion.
        refuse(error);
        fail(error);
        return;
    }
    if (socket_->write(header) != header.size() || (!body.isEmpty() && socket_->write(body) != body.size())) {
        const QString error = socket_->errorString();
        logLine(QStringLiteral("Hit error writing ") + error);
        refuse(error);
        // A connection that cannot write is no use to either side.
        fail(error);
        return;
    }
    queuedBytes_ += length;
    // Each entry holds the stream position where its message ends. After messages of 100 and 150
    // bytes the ends are 100 and 250; with 180 bytes written, only the first is complete.
    pending_.push_back({queuedBytes_, std::move(completion)});
    watchBacklog();
}

void NetworkConnection::watchBacklog()
{
    const qint64 backlog = socket_ ? socket_->bytesToWrite() : 0;
    backlog_.store(backlog);
    // Caught up (the kernel holds all there is): the grace period ends.
    if (backlogTimer_ && backlog == 0) backlogTimer_->stop();
}

// Success means that the kernel took the bytes, not that the peer has read them.
void NetworkConnection::bytesWritten(qint64 bytes)
{
    writtenBytes_ += bytes;
    while (!pending_.empty() && pending_.front().end <= writtenBytes_) {
        // Moved out and removed before it runs, so a completion that sends again or closes the
        // connection finds the queue consistent.
        SendCompletion completion = std::move(pending_.front().completion);
        pending_.pop_front();
        if (completion) completion(std::nullopt);
    }
    watchBacklog();
}

void NetworkConnection::finishPending(const std::optional<QString>& error)
{
    // The list is set aside first: a completion that leads back here finds an empty queue, and
    // none runs twice.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& p : pending)
        if (p.completion) p.completion(error);
}

void NetworkConnection::readAvailable()
{
    if (state_ != State::ready || !socket_) return;
    // Becomes null when a handler destroys this object. It has to be tested before `state_`, which
    // would then no longer exist.
    QPointer<NetworkConnection> alive(this);
    while (socket_ && socket_->bytesAvailable() > 0) {
        // At most 1 MiB per round. A chunk may end in the middle of a message; the framer keeps
        // that part for the next round.
        const QByteArray chunk = socket_->read(std::min<qint64>(socket_->bytesAvailable(), 1 << 20));
        std::vector<FramedMessage> messages;
        QString error;
        const bool fine = framer_->parse(chunk, messages, error);
        for (const FramedMessage& message : messages) {
            emit messageReceived(message);
            // A receiver may cancel or destroy the connection from its handler.
            if (!alive || state_ != State::ready) return;
        }
        // Messages completed ahead of the bad data have been delivered by now; only then does the
        // connection fail.
        if (!fine) {
            fail(error);
            return;
        }
    }
}

void NetworkConnection::setState(State state)
{
    if (state_ == state) return;
    // Stored before the signal, so handlers that ask see the new state.
    state_ = state;
    emit stateChanged(state);
}

// The first failure wins, and later ones are ignored. The state is set directly instead of through
// setState(), so that errorOccurred() gives the reason before stateChanged() announces the end.
void NetworkConnection::fail(const QString& error)
{
    if (state_ == State::failed || state_ == State::cancelled) return;
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
    finishPending(error);
    if (backlogTimer_) backlogTimer_->stop();
    state_ = State::failed;
    emit errorOccurred(error);
    emit stateChanged(State::failed);
}

} // namespace vantle
