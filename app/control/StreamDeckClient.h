// One accepted plug-in connection of the Stream Deck link. It greets the plug-in with the
// handshake once the connection is ready, pushes the aside and next-action states from
// the start and on every change, answers each source-list request with the lists the
// program knows (and from then on sends the running applications on every change). The
// plug-in sends no commands here: its keys hand their URLs to the program through the
// desktop. Main thread; the listener
// owns it and drops it when its connection ends or a newer plug-in replaces it.
#pragma once

#include "app/control/StreamDeckProgramState.h"
#include "app/link/BasicControlMessage.h"
#include "app/link/ConnectionLogger.h"
#include "platform/net/FramedMessage.h"
#include "platform/net/NetworkConnection.h"

#include <QObject>

#include <memory>
#include <optional>
#include <variant>

namespace vantle {

class StreamDeckClient : public QObject, public ConnectionLogger {
    Q_OBJECT
public:
    // Ignored messages that are logged, per connection.
    static constexpr int kIgnoredMessagesLogged = 16;

    // What one received message asks for.
    struct RequestSources {};
    struct Ignored {
        QString reason;   // the log line's text
    };
    using Received = std::variant<RequestSources, Ignored, std::monostate>;

    // Takes the connection (not started yet) and starts it.
    StreamDeckClient(std::unique_ptr<NetworkConnection> connection, StreamDeckProgramState& state,
                     QObject* parent = nullptr);
    ~StreamDeckClient() override;

    NetworkConnection& connection() const { return *connection_; }

    // Reads one message from the plug-in. std::monostate: a control message that does not
    // decode or asks for nothing this side serves (dropped silently).
    static Received read(const FramedMessage& message);

    void sendControl(CrossDeviceCommandType command, std::optional<QStringList> stringArguments = std::nullopt,
                     std::optional<QList<float>> floatArguments = std::nullopt,
                     std::optional<QList<qint64>> intArguments = std::nullopt);

signals:
    // The connection failed or was cancelled; the listener lets go of the client.
    void finished();

private:
    void connectionStateChanged(NetworkConnection::State state);
    void received(const FramedMessage& message);
    void sendSourceLists();
    void sendRunningApplications(const StreamDeckProgramState::Applications& applications);
    void sendQueued(uint32_t type, const QByteArray& body, bool report);

    std::unique_ptr<NetworkConnection> connection_;
    StreamDeckProgramState& state_;
    // Messages made before the connection is ready go out, in order, once it is.
    std::vector<std::pair<uint32_t, QByteArray>> waiting_;
    bool followingApplications_ = false;
    bool closing_ = false;
    bool sendFailed_ = false;   // said once
    int ignored_ = 0;
};

} // namespace vantle
