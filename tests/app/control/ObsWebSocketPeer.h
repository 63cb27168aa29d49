// A small obs-websocket server (protocol version 5) on 127.0.0.1 for the OBS client's
// tests and benchmark: it greets each connection with Hello (with a salt and challenge
// when it has a password), checks Identify's authentication string and closes with 4009
// when it is wrong, answers GetSceneList and SetCurrentProgramScene as OBS does, and
// sends scene events to identified clients. It records every message it receives.
#pragma once

#include "platform/core/Json.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QRandomGenerator>
#include <QWebSocket>
#include <QWebSocketServer>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vantle::test {

class ObsWebSocketPeer : public QObject {
public:
    struct Scene {
        QString name;
    };
    struct Received {
        int op = -1;
        Json d;
    };

    // Close codes of the protocol.
    static constexpr int notIdentified = 4007;
    static constexpr int authenticationFailed = 4009;

    explicit ObsWebSocketPeer(std::optional<QString> password = std::nullopt)
        : server_(QStringLiteral("obs-peer"), QWebSocketServer::NonSecureMode), password_(std::move(password))
    {
        server_.listen(QHostAddress(QHostAddress::LocalHost), 0);
        connect(&server_, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket* socket = server_.nextPendingConnection()) greet(socket);
        });
    }
    ~ObsWebSocketPeer() override
    {
        for (const auto& client : clients_)
            if (client.socket) client.socket->abort();
    }

    quint16 port() const { return server_.serverPort(); }
    // The password asked of connections greeted from now on; none asks for none.
    void setPassword(std::optional<QString> password) { password_ = std::move(password); }
    bool isListening() const { return server_.isListening(); }
    void close() { server_.close(); }
    bool listenAgain(quint16 port) { return server_.listen(QHostAddress(QHostAddress::LocalHost), port); }

    // OBS's own list: the first scene is at the top, which OBS numbers highest.
    std::vector<Scene> scenes;
    QString currentProgramScene;

    const QString& salt() const { return salt_; }
    const QString& challenge() const { return challenge_; }
    const std::vector<Received>& received() const { return received_; }
    std::vector<Received> receivedRequests(const QString& type) const
    {
        std::vector<Received> found;
        for (const auto& message : received_)
            if (message.op == 6 && message.d.value("requestType", std::string()) == json::toStd(type)) found.push_back(message);
        return found;
    }
    int connectionsMade() const { return connections_; }
    int identifiedClients() const
    {
        int count = 0;
        for (const auto& client : clients_)
            if (client.socket && client.identified) ++count;
        return count;
    }
    // Told of each message as it arrives (after it is recorded).
    std::function<void(const Received&)> onMessage;

    // To every identified client that subscribed to the event's category.
    void sendEvent(const QString& type, Json data = Json::object(), int intent = 1 << 2)
    {
        Json d = Json::object();
        d["eventType"] = json::toStd(type);
        d["eventIntent"] = intent;
        d["eventData"] = std::move(data);
        for (const auto& client : clients_)
            if (client.socket && client.identified && (client.subscriptions & intent)) send(client.socket, 5, d);
    }
    // Text exactly as given, to every connected client.
    void sendRaw(const QString& text)
    {
        for (const auto& client : clients_)
            if (client.socket) client.socket->sendTextMessage(text);
    }
    void sendBinary(const QByteArray& data)
    {
        for (const auto& client : clients_)
            if (client.socket) client.socket->sendBinaryMessage(data);
    }
    void renameScene(const QString& from, const QString& to)
    {
        for (auto& scene : scenes)
            if (scene.name == from) scene.name = to;
        Json data = Json::object();
        data["oldSceneName"] = json::toStd(from);
        data["sceneName"] = json::toStd(to);
        sendEvent(QStringLiteral("SceneNameChanged"), data);
    }
    void dropClients()
    {
        for (const auto& client : clients_)
            if (client.socket) client.socket->abort();
    }

    static QString expectedAuthentication(const QString& password, const QString& salt, const QString& challenge)
    {
        const QByteArray secret = QCryptographicHash::hash((password + salt).toUtf8(), QCryptographicHash::Sha256).toBase64();
        return QString::fromLatin1(
            QCryptographicHash::hash(secret + challenge.toUtf8(), QCryptographicHash::Sha256).toBase64());
    }

private:
    struct Client {
        QPointer<QWebSocket> socket;
        bool identified = false;
        int subscriptions = 0;
    };

    static QString randomBase64()
    {
        QByteArray bytes(32, Qt::Uninitialized);
        for (auto& byte : bytes) byte = char(QRandomGenerator::global()->bounded(256));
        return QString::fromLatin1(bytes.toBase64());
    }

    static void send(QWebSocket* socket, int op, Json d)
    {
        Json message = Json::object();
        message["op"] = op;
        message["d"] = std::move(d);
        socket->sendTextMessage(QString::fromUtf8(json::dump(message)));
    }

    Client* client(QWebSocket* socket)
    {
        for (auto& client : clients_)
            if (client.socket == socket) return &client;
        return nullptr;
    }

    void greet(QWebSocket* socket)
    {
        ++connections_;
        clients_.push_back({socket});
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) { receive(socket, text); });
        Json hello = Json::object();
        hello["obsWebSocketVersion"] = "5.1.0";
        hello["rpcVersion"] = 1;
        if (password_) {
            salt_ = randomBase64();
            challenge_ = randomBase64();
            hello["authentication"] = {{"challenge", json::toStd(challenge_)}, {"salt", json::toStd(salt_)}};
        }
        send(socket, 0, hello);
    }

    void receive(QWebSocket* socket, const QString& text)
    {
        Json message;
        try {
            message = json::parse(text.toUtf8());
        } catch (const CodingError&) {
            socket->close(QWebSocketProtocol::CloseCode(4002), QStringLiteral("Unable to parse the message."));
            return;
        }
        Received got{message.value("op", -1), message.value("d", Json::object())};
        received_.push_back(got);
        Client* from = client(socket);
        if (got.op == 1) identify(socket, *from, got.d);
        else if (got.op == 6) answer(socket, *from, got.d);
        if (onMessage) onMessage(got);
    }

    void identify(QWebSocket* socket, Client& from, const Json& d)
    {
        if (password_) {
            const QString given = QString::fromStdString(d.value("authentication", std::string()));
            if (given != expectedAuthentication(*password_, salt_, challenge_)) {
                socket->close(QWebSocketProtocol::CloseCode(authenticationFailed), QStringLiteral("Authentication failed."));
                return;
            }
        }
        from.identified = true;
        from.subscriptions = d.value("eventSubscriptions", 0x7ff);
        send(socket, 2, {{"negotiatedRpcVersion", 1}});
    }

    void answer(QWebSocket* socket, Client& from, const Json& d)
    {
        if (!from.identified) {
            socket->close(QWebSocketProtocol::CloseCode(notIdentified), QStringLiteral("You must identify first."));
            return;
        }
        const std::string type = d.value("requestType", std::string());
        Json response = Json::object();
        response["requestType"] = type;
        response["requestId"] = d.value("requestId", std::string());
        bool ok = true;
        if (type == "GetSceneList") {
            Json list = Json::array();
            for (size_t i = 0; i < scenes.size(); ++i)
                list.push_back({{"sceneIndex", int(scenes.size() - 1 - i)}, {"sceneName", json::toStd(scenes[i].name)}});
            response["responseData"] = {{"currentProgramSceneName", json::toStd(currentProgramScene)},
                                        {"currentPreviewSceneName", nullptr},
                                        {"scenes", list}};
        } else if (type == "SetCurrentProgramScene") {
            const QString name = QString::fromStdString(d.value("requestData", Json::object()).value("sceneName", std::string()));
            ok = std::any_of(scenes.begin(), scenes.end(), [&](const Scene& scene) { return scene.name == name; });
            if (ok) {
                currentProgramScene = name;
                sendEvent(QStringLiteral("CurrentProgramSceneChanged"), {{"sceneName", json::toStd(name)}});
            }
        } else {
            ok = false;
        }
        response["requestStatus"] = ok ? Json{{"result", true}, {"code", 100}}
                                       : Json{{"result", false}, {"code", type.empty() ? 203 : 600}};
        send(socket, 7, response);
    }

    QWebSocketServer server_;
    std::optional<QString> password_;
    QString salt_;
    QString challenge_;
    std::vector<Client> clients_;
    std::vector<Received> received_;
    int connections_ = 0;
};

} // namespace vantle::test
