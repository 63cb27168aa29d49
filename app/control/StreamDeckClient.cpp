/*
 * Ties one connection to the program state through signals. Outgoing messages all pass through
 * sendQueued(), which sends when the connection is ready, holds the message while it is being set
 * up and drops it once it has ended. Incoming frames are classified by read(), which touches no
 * member, and acted on by received(). When the connection ends, finished() tells the owner, which
 * must not delete the client inside that signal, since the connection's own notification is still
 * running.
 */
#include "app/control/StreamDeckClient.h"

#include <utility>

#include "app/control/MessageKindName.h"
#include "app/link/VideoProtocol.h"

#include <QPointer>

namespace vantle {

StreamDeckClient::StreamDeckClient(std::unique_ptr<NetworkConnection> connection, StreamDeckProgramState& state,
                                   QObject* parent)
    : QObject(parent), connection_(std::move(connection)), state_(state)
{
    // The unique_ptr has to be the sole owner: a QObject parent would delete the connection as
    // well.
    connection_->setParent(nullptr);
    connect(connection_.get(), &NetworkConnection::stateChanged, this, &StreamDeckClient::connectionStateChanged);
    connect(connection_.get(), &NetworkConnection::messageReceived, this, &StreamDeckClient::received);
    connect(connection_.get(), &NetworkConnection::errorOccurred, this,
            [this](const QString& error) { log(QStringLiteral("Stream Deck connection failed -- ") + error, SystemColor::red); });
    connect(&state_, &StreamDeckProgramState::asideLayoutChanged, this,
            [this](bool aside) { sendControl(CrossDeviceCommandType::aside, std::nullopt, QList<float>{aside ? 1.0f : 0.0f}); });
    connect(&state_, &StreamDeckProgramState::nextCardStateChanged, this, [this](NextActionButtonState next) {
        sendControl(CrossDeviceCommandType::nextAction, std::nullopt, std::nullopt, QList<qint64>{qint64(next)});
    });
    // The plug-in learns both states without asking, ahead of the handshake.
    sendControl(CrossDeviceCommandType::aside, std::nullopt, QList<float>{state_.asideLayout() ? 1.0f : 0.0f});
    sendControl(CrossDeviceCommandType::nextAction, std::nullopt, std::nullopt,
                QList<qint64>{qint64(state_.nextCardState())});
    // Started last, so that the handlers above are connected before the connection can report a
    // state, a message or an error.
    connection_->start();
}

StreamDeckClient::~StreamDeckClient()
{
    closing_ = true;   // sends cut short by the closing are no errors worth a line
    // Disconnected before cancel(), so that a cancelled state cannot reach
    // connectionStateChanged() and emit finished() from a client that is being destroyed.
    connection_->disconnect(this);
    connection_->cancel();
}

StreamDeckClient::Received StreamDeckClient::read(const FramedMessage& message)
{
    const VideoMessageType kind = VideoProtocol::kind(message);
    if (kind != VideoMessageType::control) return Ignored{QStringLiteral("Stream Deck: Ignored message type ") + messageKindName(kind)};
    const auto control = BasicControlMessage::decode<CrossDeviceCommandType>(message.body);
    // A body that fails to decode and a command not served here end alike: received() finds
    // neither variant it handles and does nothing.
    if (!control || control->commandAs<CrossDeviceCommandType>() != CrossDeviceCommandType::requestSourcesList)
        return std::monostate{};
    return RequestSources{};
}

void StreamDeckClient::sendControl(CrossDeviceCommandType command, std::optional<QStringList> stringArguments,
                                   std::optional<QList<float>> floatArguments, std::optional<QList<qint64>> intArguments)
{
    const BasicControlMessage message(command, std::move(stringArguments), std::move(floatArguments), std::move(intArguments));
    sendQueued(rawValue(VideoMessageType::control), message.encode(), true);
}

void StreamDeckClient::connectionStateChanged(NetworkConnection::State state)
{
    switch (state) {
    case NetworkConnection::State::setup: log(QStringLiteral("Setup Stream Deck connection"), SystemColor::blue); break;
    case NetworkConnection::State::preparing:
        log(QStringLiteral("Preparing Stream Deck connection"), SystemColor::blue);
        break;
    case NetworkConnection::State::ready: {
        log(QStringLiteral("Stream Deck connection ready"), SystemColor::green);
        // The list is moved out first, so waiting_ is already empty while the loop runs. The state
        // is ready by now, so sendQueued() passes each message on instead of queueing it again.
        const auto waiting = std::exchange(waiting_, {});
        for (const auto& [type, body] : waiting) sendQueued(type, body, true);
        // A failed handshake is not reported and leaves sendFailed_ untouched, so a control
        // message that fails later can still log its line.
        sendQueued(rawValue(VideoMessageType::handshake), QByteArrayLiteral("Hello"), false);
        break;
    }
    case NetworkConnection::State::failed: emit finished(); break;   // the reason was logged with the error
    case NetworkConnection::State::cancelled:
        log(QStringLiteral("Stream Deck connection failed"), SystemColor::red);
        emit finished();
        break;
    }
}

void StreamDeckClient::received(const FramedMessage& message)
{
    const Received what = read(message);
    if (std::holds_alternative<RequestSources>(what)) {
        sendSourceLists();
    } else if (const auto* ignored = std::get_if<Ignored>(&what)) {
        // A peer that sends nothing else must not fill the log: the first few are told.
        if (++ignored_ <= kIgnoredMessagesLogged) log(ignored->reason, SystemColor::orange);
    }
}

void StreamDeckClient::sendSourceLists()
{
    // The source names go out even when the list is empty. The other three are skipped while the
    // program has no value yet, which is not the same as having an empty list.
    sendControl(CrossDeviceCommandType::sourcesList, state_.videoSourceNames());
    if (auto languages = state_.liveTitlesLanguages()) sendControl(CrossDeviceCommandType::liveTitlesLanguagesList, *languages);
    if (auto images = state_.toolImages()) sendControl(CrossDeviceCommandType::draftoraToolImagesList, *images);
    if (auto applications = state_.runningApplications()) sendRunningApplications(*applications);
    // One subscription per client, however often it asks: each change goes out once.
    if (!followingApplications_) {
        // Subscribed even if the applications were unknown just now, so the plug-in gets the first
        // list as a change once it exists.
        followingApplications_ = true;
        connect(&state_, &StreamDeckProgramState::runningApplicationsChanged, this,
                &StreamDeckClient::sendRunningApplications);
    }
}

void StreamDeckClient::sendRunningApplications(const StreamDeckProgramState::Applications& applications)
{
    QStringList texts;
    // Each application becomes one string argument that holds its own encoded form as text.
    for (const RunningApplication& application : applications) texts << QString::fromUtf8(application.encode());
    sendControl(CrossDeviceCommandType::runningApplicationsList, texts);
}

void StreamDeckClient::sendQueued(uint32_t type, const QByteArray& body, bool report)
{
    if (connection_->state() != NetworkConnection::State::ready) {
        // After a failure or cancellation the message is dropped: waiting_ is emptied only on
        // ready, so it would stay there unsent.
        if (connection_->state() == NetworkConnection::State::setup || connection_->state() == NetworkConnection::State::preparing)
            waiting_.emplace_back(type, body);
        return;
    }
    NetworkConnection::SendCompletion completion;
    if (report) {
        // The completion may run after the client is gone, so guard is tested before closing_ or
        // another member is touched. The exchange stands last in the condition, so that a
        // successful send or one cut short by closing does not use up the single log line.
        completion = [this, guard = QPointer<StreamDeckClient>(this)](const std::optional<QString>& error) {
            // A connection that fails fails every send still waiting: one line says it.
            if (error && guard && !guard->closing_ && !std::exchange(guard->sendFailed_, true))
                log(QStringLiteral("Error sending control message to Stream Deck: ") + *error, SystemColor::red);
        };
    }
    connection_->send(type, body, std::move(completion));
}

} // namespace vantle
