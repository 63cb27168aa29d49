/*
 * Keeps one WebSocket to OBS alive and turns its messages into published state. connect() replaces
 * the socket, and every loss passes through connectionLost(), which may arm the retry timer that
 * calls connect() again. On an open connection, Hello is answered with an identify message,
 * Identified triggers the first scene list request, and later scene events ask for the list again,
 * so `scenes` is replaced whole and not patched. generation_ ties a password answer to the
 * connection that asked for it.
 */
#include "app/control/OBSWebSocketClient.h"

#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"

#include <QNetworkRequest>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

#include <algorithm>

namespace vantle {

const QString OBSWebSocketClient::portKey = QStringLiteral("obs-port");

namespace {
// A scene list of many thousand scenes stays far below this; anything larger is not OBS.
constexpr quint64 maximumMessageSize = 4 * 1024 * 1024;
constexpr int requestTimeoutMs = 60 * 1000;

// What OBS sent is shown as an excerpt: a message may be megabytes long.
QString dText(const Json& d) { return logExcerpt(json::dump(d)); }

QString scenesText(const std::vector<OBSScene>& scenes)
{
    QStringList items;
    // The index is filled in first, so a scene name containing "%1" or "%2" is printed as it is.
    // Two scenes read "[(1, Live), (0, Break)]".
    for (const auto& scene : scenes) items << QStringLiteral("(%1, %2)").arg(scene.index).arg(scene.name);
    return QStringLiteral("[") + items.join(QStringLiteral(", ")) + QStringLiteral("]");
}
} // namespace

OBSWebSocketClient::OBSWebSocketClient(Settings settings, Defaults* changes, bool start, QObject* parent)
    : ObservableObject(parent), settings_(std::move(settings)), started_(start)
{
    retry_.setSingleShot(true);
    // Qualified, because this class's own connect() hides QObject's.
    QObject::connect(&retry_, &QTimer::timeout, this, [this] {
        connect();
        // Set after connect(), which clears the flag; the other way round each retry would log its
        // failure again.
        retrying_ = true;
    });
    if (!started_) {
        logLine(QStringLiteral("We're in Xcode preview, don't start OBSClient"));
        return;
    }
    if (changes) {
        // Only the port makes the connection; any other key changing leaves a working
        // connection alone.
        QObject::connect(changes, &Defaults::valueChanged, this, [this](const QString& key) {
            if (key == portKey) connect();
        });
    }
    connect();
}

OBSWebSocketClient::~OBSWebSocketClient()
{
    if (socket_) {
        // abort() can emit disconnected at once; unhooked first, it cannot call connectionLost()
        // on an object being destroyed.
        socket_->disconnect(this);
        socket_->abort();
    }
}

QUrl OBSWebSocketClient::url() const
{
    // Without a port reader the port is 4455.
    const int port = settings_.port ? settings_.port() : 4455;
    if (port < 1 || port > 65535) return {};
    return QUrl(QStringLiteral("ws://localhost:") + QString::number(port));
}

// Gives the full length of the pause, not the time left of it: 4000 stays 4000 until the timer
// fires.
std::optional<int> OBSWebSocketClient::pendingRetryMs() const
{
    if (!retry_.isActive()) return std::nullopt;
    return retry_.interval();
}

void OBSWebSocketClient::connect()
{
    if (!started_) return;
    // A pending retry is dropped, or it would later replace the connection opened here.
    retry_.stop();
    retrying_ = false;
    if (socket_) {
        // The old connection is dropped unread: nothing it still reports counts.
        socket_->disconnect(this);
        socket_->abort();
        // Deletion waits for the event loop, since a signal of the old socket may still be on the
        // call stack.
        socket_.release()->deleteLater();
    }
    // Counted before the port is checked, so an answer meant for the old connection is dropped
    // even when no new one is opened.
    ++generation_;

    const QUrl target = url();
    if (!target.isValid()) {
        logLine(QStringLiteral("OBS port setting is not a port; not connecting"));
        return;
    }
    QNetworkRequest request(target);
    request.setTransferTimeout(requestTimeoutMs);
    socket_ = std::make_unique<QWebSocket>();
    QWebSocket* socket = socket_.get();
    socket->setMaxAllowedIncomingMessageSize(maximumMessageSize);

    QObject::connect(socket, &QWebSocket::connected, this, [this, socket] {
        retrying_ = false;
        isConnected = true;
        // A connection that opened ends the back-off: the next loss waits one second again.
        nextRetryMs_ = firstRetryMs;
        logLine(QStringLiteral("websocket is connected: ") + socket->requestUrl().toString());
    });
    QObject::connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        if (!retrying_) {
            logLine(QStringLiteral("websocket is disconnected: ") + logExcerpt(socket->closeReason()) + QStringLiteral(" with code: ") +
                    QString::number(int(socket->closeCode())));
        }
        connectionLost(socket);
    });
    // QWebSocket::error names both a getter and a signal; the overload picks the signal.
    const auto failed = qOverload<QAbstractSocket::SocketError>(&QWebSocket::error);
    QObject::connect(socket, failed, this, [this, socket](QAbstractSocket::SocketError) {
        if (!retrying_) logLine(QStringLiteral("error ") + socket->errorString());
        // An error on a socket that is not yet unconnected is no loss by itself; the disconnected
        // signal reports that.
        if (socket->state() == QAbstractSocket::UnconnectedState) connectionLost(socket);
    });
    QObject::connect(socket, &QWebSocket::textMessageReceived, this,
                     [this](const QString& text) { handleMessage(text.toUtf8()); });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, this, [](const QByteArray& data) {
        logLine(QStringLiteral("Received data: ") + QString::number(data.size()));
    });
    socket->open(request);
}

void OBSWebSocketClient::connectionLost(QWebSocket* socket)
{
    // Only the current socket may change the state or arm a retry.
    if (socket != socket_.get()) return;
    if (isConnected.get()) isConnected = false;
    // A refused password is not offered again: the next connection (a new port, the next
    // launch) reads the password afresh. The code is compared as a number: 4009 lies
    // outside the values of Qt's close-code enumeration, so a compiler may take an enum
    // comparison with it to be always false.
    if (static_cast<int>(socket->closeCode()) == authenticationFailedCode) return;
    scheduleRetry();
}

// The pauses run 1000, 2000, 4000, 8000, 16000, then 30000 ms, as 32000 is capped. One failure can
// arrive both as an error and as a disconnect; the active timer makes the second call do nothing,
// so the pause doubles once per failure.
void OBSWebSocketClient::scheduleRetry()
{
    if (retry_.isActive()) return;
    retry_.start(nextRetryMs_);
    nextRetryMs_ = std::min(nextRetryMs_ * 2, longestRetryMs);
}

void OBSWebSocketClient::setCurrentProgramScene(const QString& sceneName)
{
    Json data = Json::object();
    data["sceneName"] = json::toStd(sceneName);
    send(OBSMessage::request(QStringLiteral("SetCurrentProgramScene"), OBSMessage::newRequestId(), data));
}

void OBSWebSocketClient::setCurrentProgramScene(const std::optional<QString>& sceneName)
{
    if (sceneName) setCurrentProgramScene(*sceneName);
}

void OBSWebSocketClient::send(const QByteArray& message)
{
    if (!socket_) return;
    socket_->sendTextMessage(QString::fromUtf8(message));
}

// Text that does not decode is dropped silently. A response without a scene list changes nothing,
// so the answer to a scene switch needs no case here.
void OBSWebSocketClient::handleMessage(const QByteArray& text)
{
    const auto message = OBSMessage::decode(text);
    if (!message) return;
    if (const auto* hello = std::get_if<OBSMessage::Hello>(&*message)) {
        handleHello(*hello);
    } else if (std::holds_alternative<OBSMessage::Identified>(*message)) {
        // OBS has accepted the identification, so requests can start now.
        nextRetryMs_ = firstRetryMs;
        requestSceneList();
    } else if (const auto* event = std::get_if<OBSMessage::Event>(&*message)) {
        handleEvent(*event);
    } else if (const auto* response = std::get_if<OBSMessage::RequestResponse>(&*message)) {
        if (response->scenes) updateScenes(*response->scenes);
    } else if (const auto* other = std::get_if<OBSMessage::Unhandled>(&*message)) {
        logLine(QStringLiteral("Unhandled opcode ") + QString::number(other->op) + QStringLiteral(" d ") + dText(other->d));
    }
}

void OBSWebSocketClient::handleHello(const OBSMessage::Hello& hello)
{
    switch (hello.asks) {
    case OBSMessage::Hello::Asks::nothing: send(OBSMessage::identify(std::nullopt)); return;
    // No answer is sent, and the connection is left as it is.
    case OBSMessage::Hello::Asks::unreadable: return;
    case OBSMessage::Hello::Asks::authentication: break;
    }
    if (!settings_.password) return;
    // The answer may come later (the keyring); it is for this connection only.
    QPointer<OBSWebSocketClient> self(this);
    settings_.password([self, asking = generation_, asked = hello.authentication](QString password) {
        // `self` is tested first because the client may be gone by now. If generation 3 asked and
        // connect() has since made it 4, the password answer is discarded and not sent on the new
        // socket.
        if (!self || asking != self->generation_) return;
        self->send(OBSMessage::identify(OBSMessage::authentication(password, asked)));
    });
}

void OBSWebSocketClient::handleEvent(const OBSMessage::Event& event)
{
    const QString type = event.eventType.value_or(QString());
    if (type == QLatin1String("SceneListChanged") || type == QLatin1String("SceneRemoved") ||
        type == QLatin1String("SceneCreated")) {
        requestSceneList();
    } else if (type == QLatin1String("SceneNameChanged")) {
        // Published before the new list is requested, so observers can carry stored names over
        // before the old name leaves `scenes`.
        if (event.nameChange) latestNameChange = event.nameChange;
        requestSceneList();
    } else if (type == QLatin1String("SetCurrentProgramScene")) {
        logLine(QStringLiteral("did not handle ") + dText(event.d));
    } else {
        logLine(QStringLiteral("Unhandled event  ") + dText(event.d));
    }
}

void OBSWebSocketClient::requestSceneList()
{
    send(OBSMessage::request(QStringLiteral("GetSceneList"), OBSMessage::newRequestId()));
}

void OBSWebSocketClient::updateScenes(std::vector<OBSScene> list)
{
    // Sorted before publishing, so observers never see the order in which OBS sent the list.
    scenes = OBSScene::sortedByIndex(std::move(list));
    logLine(QStringLiteral("Scene list ") + logExcerpt(scenesText(scenes.get()), 1000));
}

} // namespace vantle
