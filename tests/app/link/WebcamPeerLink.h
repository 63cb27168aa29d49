// A webcam-app device as the camera controls meet it, over a real loopback connection:
// `CameraEnd` is the program's side (a listener on 127.0.0.1 that accepts the device and
// carries control messages to and from one VeskoCameraControls), `FakeWebcamPeer` the
// device (it connects, sends control messages as the app does, and keeps every control
// message it receives). Both speak the link's framing: a little-endian u32 message type,
// a little-endian u32 body length, then the body; control messages are type 9.
#pragma once

#include "app/link/VeskoCameraControls.h"
#include "tests/app/link/ControlBody.h"
#include "platform/core/Json.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vantle::test {

inline constexpr quint32 controlMessageType = 9;
inline constexpr quint32 largestControlBody = 1 << 20;

inline QByteArray frame(quint32 type, const QByteArray& body)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian<quint32>(type, bytes.data());
    qToLittleEndian<quint32>(quint32(body.size()), bytes.data() + 4);
    return bytes + body;
}

// Splits what arrives on a socket into messages and hands each control body on.
class FrameReader {
public:
    // False once the stream is out of step (a body over the control limit).
    template <typename Deliver>
    bool take(const QByteArray& bytes, Deliver deliver)
    {
        buffer_ += bytes;
        while (buffer_.size() >= 8) {
            const quint32 type = qFromLittleEndian<quint32>(buffer_.constData());
            const quint32 length = qFromLittleEndian<quint32>(buffer_.constData() + 4);
            if (length > largestControlBody) return false;
            if (quint32(buffer_.size()) < 8 + length) break;
            const QByteArray body = buffer_.mid(8, length);
            buffer_.remove(0, 8 + length);
            if (type == controlMessageType) deliver(body);
        }
        return true;
    }

private:
    QByteArray buffer_;
};

class CameraEnd {
public:
    CameraEnd()
    {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            socket_.reset(server_.nextPendingConnection());
            QObject::connect(socket_.get(), &QTcpSocket::readyRead, [this] {
                reader_.take(socket_->readAll(), [this](const QByteArray& body) { controls.handleControl(body); });
            });
        });
    }

    quint16 port() const { return server_.serverPort(); }
    bool accepted() const { return socket_ != nullptr; }

    VeskoCameraControls controls{[this](const QByteArray& body) {
        if (socket_) socket_->write(frame(controlMessageType, body));
    }};

private:
    QTcpServer server_;
    std::unique_ptr<QTcpSocket> socket_;
    FrameReader reader_;
};

class FakeWebcamPeer {
public:
    explicit FakeWebcamPeer(quint16 port)
    {
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] {
            reader_.take(socket_.readAll(), [this](const QByteArray& body) { received.push_back(json::parse(body)); });
        });
        socket_.connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(socket_.waitForConnected(10000));
    }

    // One control message as the device writes it: the command, its string arguments
    // (null when absent), null float and integer lists.
    void send(const QString& command, const std::optional<QStringList>& arguments)
    {
        sendBody(controlBody(command, arguments));
    }
    void sendBody(const QByteArray& body)
    {
        socket_.write(frame(controlMessageType, body));
        socket_.flush();
    }

    // Waits for the `count`-th control message from the program.
    bool waitForMessages(std::size_t count)
    {
        return QTest::qWaitFor([&] { return received.size() >= count; }, 10000);
    }

    std::vector<Json> received;

private:
    QTcpSocket socket_;
    FrameReader reader_;
};

// The string arguments of a received message, each parsed as the JSON it carries.
inline std::vector<Json> argumentRecords(const Json& message)
{
    std::vector<Json> records;
    for (const Json& s : message.at("stringArguments")) records.push_back(json::parse(s.get<std::string>()));
    return records;
}

} // namespace vantle::test
