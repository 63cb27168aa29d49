// The device end of one webcam-app connection, for tests: frames messages the way the
// companion app does (8-byte little-endian header, then the body) over a loopback socket.
#pragma once

#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QtEndian>

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

namespace vantle::test {

// The device end of one connection; `from` another loopback address (127.0.0.2 ...)
// makes it a host elsewhere on the network, still talking to 127.0.0.1.
class WebcamPeer {
public:
    explicit WebcamPeer(quint16 port, const QString& from = {})
    {
        if (!from.isEmpty()) {
            EXPECT_TRUE(socket_.bind(QHostAddress(from), 0)) << from.toStdString();
        }
        socket_.connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(spinUntil([&] { return socket_.state() == QAbstractSocket::ConnectedState; }));
    }

    void send(quint32 type, const QByteArray& body) { sendRaw(type, quint32(body.size()), body); }
    void sendRaw(quint32 type, quint32 length, const QByteArray& body)
    {
        QByteArray header(8, Qt::Uninitialized);
        qToLittleEndian<quint32>(type, header.data());
        qToLittleEndian<quint32>(length, header.data() + 4);
        socket_.write(header + body);
        socket_.flush();
    }

    struct Message {
        quint32 type;
        QByteArray body;
    };
    // The next whole message from the server, if one comes.
    std::optional<Message> receive()
    {
        spinUntil([&] {
            buffer_.append(socket_.readAll());
            return buffer_.size() >= 8 &&
                   buffer_.size() >= 8 + qFromLittleEndian<quint32>(buffer_.constData() + 4);
        });
        if (buffer_.size() < 8) return std::nullopt;
        const quint32 length = qFromLittleEndian<quint32>(buffer_.constData() + 4);
        if (buffer_.size() < 8 + qsizetype(length)) return std::nullopt;
        Message m{qFromLittleEndian<quint32>(buffer_.constData()), buffer_.mid(8, length)};
        buffer_.remove(0, 8 + length);
        return m;
    }
    // The next message of one of `types`, passing over the others (the program's control
    // messages and feed go on meanwhile).
    std::optional<Message> receiveOf(std::initializer_list<quint32> types, int maxMs = 20000)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < maxMs) {
            auto m = receive();
            if (!m) continue;
            for (const quint32 type : types)
                if (m->type == type) return m;
        }
        return std::nullopt;
    }
    bool closedByServer()
    {
        return spinUntil([&] {
            socket_.readAll();
            return socket_.state() == QAbstractSocket::UnconnectedState;
        });
    }
    void leave() { socket_.disconnectFromHost(); }

private:
    QTcpSocket socket_;
    QByteArray buffer_;
};

} // namespace vantle::test
