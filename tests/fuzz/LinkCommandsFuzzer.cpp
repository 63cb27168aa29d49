// The companion link's handling of what its peers send, on hostile bytes: the input is a
// stream of framed messages, read with the link's framer, and every message goes to the
// drawing-app client and to a webcam-app camera as their connections hand messages on.
// Whatever the messages, nothing crashes, and what reaches the presentation has been
// checked: a finite transform, a volume within 0...1. The first byte says, bit by bit,
// which messages come while the app or camera is not approved: those reach nothing of the
// presentation, and a camera not approved makes no decoder. The video kinds are left out
// of the drawing app's messages: each makes or feeds a codec, and their readers have a
// target of their own; a camera not approved takes its parameter sets and frames too.
#include "app/link/ApplicationServiceParameters.h"
#include "app/link/DraftoraClientImpl.h"
#include "app/link/DraftoraCommandTarget.h"
#include "app/link/VeskoNetworkCamera.h"
#include "app/link/VideoProtocol.h"
#include "platform/net/NetworkConnection.h"

#include <QCoreApplication>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using namespace vantle;

// Set while a message from an app the user has not let in is handled.
bool gateClosed = false;

void mustBeOpen()
{
    if (gateClosed) std::abort();
}

struct CheckingCommands final : DraftoraCommandTarget {
    void setSharedContentTransform(const AffineTransform& t) override
    {
        mustBeOpen();
        for (double v : {t.a, t.b, t.c, t.d, t.tx, t.ty})
            if (!std::isfinite(v)) std::abort();
    }
    QStringList videoSourceNames() override
    {
        mustBeOpen();
        return {QStringLiteral("Select camera..."), QStringLiteral("Desk")};
    }
    void selectSource(const QString&) override { mustBeOpen(); }
    void next() override { mustBeOpen(); }
    void back() override { mustBeOpen(); }
    void clear() override { mustBeOpen(); }
    void toggleAside() override { mustBeOpen(); }
    void playSoundEffect(const std::optional<QString>&, const std::optional<float>& volume) override
    {
        mustBeOpen();
        if (volume && !(*volume >= 0.0f && *volume <= 1.0f)) std::abort();
    }
};

// The drawing-app client keeps nothing from one message to the next that the messages
// could build on (its lists are replaced whole, its log is bounded), so one serves every
// input; a camera keeps what its device announced, so each input gets a fresh one, and
// what an input finds never hangs on the inputs before it.
struct Drawing {
    CheckingCommands commands;
    std::unique_ptr<DraftoraClientImpl> client;

    Drawing()
    {
        // No browser: the client never connects, and its answers go nowhere.
        DraftoraClientImpl::Options options;
        options.commands = &commands;
        options.hostName = QStringLiteral("Studio");
        client = std::make_unique<DraftoraClientImpl>(std::move(options));
    }
};

struct Camera {
    NetworkConnection* connection = nullptr;   // the camera's; it lives on the camera's thread
    std::unique_ptr<VeskoNetworkCamera> camera;

    Camera()
    {
        // A connection to no address: it fails as it starts, without a packet, and the
        // camera goes on handling what its connection reports.
        auto made = std::make_unique<NetworkConnection>(QHostAddress(), 0, applicationServiceParameters());
        connection = made.get();
        camera = std::make_unique<VeskoNetworkCamera>(std::move(made), nullptr);
    }

    void deliver(const FramedMessage& message)
    {
        emit connection->messageReceived(message);
        // Handled once the camera's thread has come round to this.
        QMetaObject::invokeMethod(connection, [] {}, Qt::BlockingQueuedConnection);
    }
};

Drawing* drawing = nullptr;

bool leftOut(const FramedMessage& message)
{
    switch (VideoProtocol::kind(message)) {
    case VideoMessageType::videoFrame:
    case VideoMessageType::hevcParameterSet:
    case VideoMessageType::requestVideoStream: return true;
    default: return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    static Drawing made;
    drawing = &made;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::uint8_t gate = data[0];
    VideoProtocol framer;
    std::vector<FramedMessage> messages;
    QString error;
    framer.parse(QByteArrayView(data + 1, qsizetype(size - 1)), messages, error);
    Camera camera;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const FramedMessage& message = messages[i];
        const bool approved = (gate >> (i % 8)) & 1;
        // The camera follows the gate as the user's answer would move it.
        camera.camera->setApproved(approved);
        if (!leftOut(message)) {
            gateClosed = !approved;
            drawing->client->receive(message, approved);
            QCoreApplication::sendPostedEvents();
            gateClosed = false;
        }
        // Not let in, a camera takes its video kinds too, and makes no decoder of them.
        if (!approved || !leftOut(message)) camera.deliver(message);
        if (!approved && camera.camera->decoderIsH264()) std::abort();
        QCoreApplication::sendPostedEvents();
    }
    return 0;
}
