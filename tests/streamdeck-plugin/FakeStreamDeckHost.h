// A Stream Deck host as the plug-in meets it: a WebSocket server on 127.0.0.1 that takes
// the plug-in's registration, sends key and property-inspector events in the host's JSON
// form, and keeps every command the plug-in sends (setTitle, setImage, setState, ...).
#pragma once

#include "tests/support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>
#include <vector>

namespace vantle::test {

class FakeStreamDeckHost {
public:
    FakeStreamDeckHost() : server_(QStringLiteral("Fake Stream Deck"), QWebSocketServer::NonSecureMode)
    {
        server_.listen(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(&server_, &QWebSocketServer::newConnection, [this] {
            socket_.reset(server_.nextPendingConnection());
            QObject::connect(socket_.get(), &QWebSocket::textMessageReceived, [this](const QString& text) {
                received.push_back(QJsonDocument::fromJson(text.toUtf8()).object());
            });
        });
    }

    quint16 port() const { return server_.serverPort(); }
    bool waitForPlugin() { return spinUntil([this] { return socket_ && !received.empty(); }, 20000); }
    bool waitFor(size_t count) { return spinUntil([this, count] { return received.size() >= count; }, 10000); }
    void close()
    {
        if (socket_) socket_->close();
    }

    // One event as the host writes it; the payload's settings go in `settings`.
    void send(const QString& event, const QString& action, const QString& context, const QJsonObject& payload = {})
    {
        QJsonObject message{{QStringLiteral("event"), event},
                            {QStringLiteral("action"), action},
                            {QStringLiteral("context"), context},
                            {QStringLiteral("device"), QStringLiteral("D1")}};
        if (!payload.isEmpty()) message.insert(QStringLiteral("payload"), payload);
        socket_->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }
    void sendKey(const QString& event, const QString& action, const QString& context, const QJsonObject& settings)
    {
        send(event, action, context,
             QJsonObject{{QStringLiteral("settings"), settings},
                         {QStringLiteral("coordinates"), QJsonObject{{QStringLiteral("column"), 0}, {QStringLiteral("row"), 0}}}});
    }

    // The commands of that event name (and key, when given) from `from` on.
    std::vector<QJsonObject> commands(const QString& event, const QString& context = {}, size_t from = 0) const
    {
        std::vector<QJsonObject> out;
        for (size_t i = from; i < received.size(); ++i)
            if (received[i].value(QLatin1String("event")).toString() == event &&
                (context.isEmpty() || received[i].value(QLatin1String("context")).toString() == context))
                out.push_back(received[i]);
        return out;
    }

    std::vector<QJsonObject> received;

private:
    QWebSocketServer server_;
    std::unique_ptr<QWebSocket> socket_;
};

} // namespace vantle::test
