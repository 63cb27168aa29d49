/*
 * Translates both ways between the host's text frames and the plug-in's calls. An incoming frame
 * goes through received(), which has it parsed and picks the receiver's method by event name.
 * Outgoing operations build a JSON object and hand it to send(), which drops it unless the socket
 * is connected. Registration leaves from the socket's connected handler, ahead of the connected()
 * signal, so whatever a slot on that signal sends follows it.
 */
#include "streamdeck-plugin/StreamDeckConnection.h"

#include "streamdeck-plugin/StreamDeckEvent.h"

#include <QJsonDocument>
#include <QUrl>
#include <QWebSocket>

namespace vantle {

StreamDeckConnection::StreamDeckConnection(quint16 port, QString pluginUUID, QString registerEvent, QString info,
                                           StreamDeckEvents& events, QObject* parent)
    : QObject(parent),
      port_(port),
      pluginUUID_(std::move(pluginUUID)),
      registerEvent_(std::move(registerEvent)),
      info_(std::move(info)),
      events_(events),
      socket_(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this))
{
    connect(socket_, &QWebSocket::connected, this, [this] {
        // The event name is the one the constructor was given, not a fixed text. The socket
        // already reports itself connected here, so send() lets this frame through.
        send(QJsonObject{{QStringLiteral("event"), registerEvent_}, {QStringLiteral("uuid"), pluginUUID_}});
        emit connected();
    });
    connect(socket_, &QWebSocket::disconnected, this, &StreamDeckConnection::disconnected);
    connect(socket_, &QWebSocket::textMessageReceived, this, &StreamDeckConnection::received);
}

StreamDeckConnection::~StreamDeckConnection()
{
    // The socket is a child object, deleted by the QObject base destructor after this class's own
    // members are gone. Cutting the connections first keeps its late signals from reaching
    // handlers that use those members.
    socket_->disconnect(this);
}

// Returns at once; the outcome arrives later through the socket's signals.
void StreamDeckConnection::open()
{
    // The host listens on the loopback interface only.
    socket_->open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port_)));
}

bool StreamDeckConnection::isConnected() const
{
    return socket_->state() == QAbstractSocket::ConnectedState;
}

void StreamDeckConnection::setTitle(const std::optional<QString>& title, const QString& context)
{
    QJsonObject payload{{QStringLiteral("target"), 0}};
    // An absent title leaves the member out altogether, which is a different frame from one
    // carrying an empty title.
    if (title) payload.insert(QStringLiteral("title"), *title);
    send(QJsonObject{{QStringLiteral("event"), QStringLiteral("setTitle")},
                     {QStringLiteral("context"), context},
                     {QStringLiteral("payload"), payload}});
}

void StreamDeckConnection::setImage(const std::optional<QString>& image, const QString& context)
{
    QJsonObject payload{{QStringLiteral("target"), 0}};
    if (image) payload.insert(QStringLiteral("image"), *image);
    send(QJsonObject{{QStringLiteral("event"), QStringLiteral("setImage")},
                     {QStringLiteral("context"), context},
                     {QStringLiteral("payload"), payload}});
}

void StreamDeckConnection::setState(int state, const QString& context)
{
    // For state 1 on key "k" the frame is
    // {"context":"k","event":"setState","payload":{"state":1}}.
    send(QJsonObject{{QStringLiteral("event"), QStringLiteral("setState")},
                     {QStringLiteral("context"), context},
                     {QStringLiteral("payload"), QJsonObject{{QStringLiteral("state"), state}}}});
}

void StreamDeckConnection::setSettings(const QJsonObject& settings, const QString& context)
{
    // The settings object is itself the payload, not a member inside it.
    send(QJsonObject{{QStringLiteral("event"), QStringLiteral("setSettings")},
                     {QStringLiteral("context"), context},
                     {QStringLiteral("payload"), settings}});
}

void StreamDeckConnection::sendToPropertyInspector(const QJsonObject& payload, const QString& action,
                                                   const QString& context)
{
    send(QJsonObject{{QStringLiteral("event"), QStringLiteral("sendToPropertyInspector")},
                     {QStringLiteral("action"), action},
                     {QStringLiteral("context"), context},
                     {QStringLiteral("payload"), payload}});
}

void StreamDeckConnection::send(const QJsonObject& message)
{
    // Commands issued before the connection is up are lost, not queued, so a caller that needs one
    // to take effect has to issue it again once connected.
    if (!isConnected()) return;
    socket_->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void StreamDeckConnection::received(const QString& message)
{
    // Messages that do not parse, or events the plug-in has no use for, are dropped.
    const auto event = StreamDeckEvent::parse(message.toUtf8());
    if (!event) return;
    const QString& name = event->event;
    // Handled ahead of the context check below, because this event is delivered even without a
    // context; the receiver then gets an empty one.
    if (name == QLatin1String("propertyInspectorDidAppear")) {
        events_.propertyInspectorDidAppear(event->action, event->context.value_or(QString()));
        return;
    }
    // Every key event names its key by a text context.
    if (!event->context) return;
    const QString& context = *event->context;
    // Names are compared exactly, and one that matches no branch ends here without a call.
    if (name == QLatin1String("keyDown"))
        events_.keyDown(event->action, context, event->payload);
    else if (name == QLatin1String("keyUp"))
        events_.keyUp(event->action, context, event->payload);
    else if (name == QLatin1String("willAppear"))
        events_.willAppear(event->action, context, event->payload);
    else if (name == QLatin1String("willDisappear"))
        events_.willDisappear(event->action, context, event->payload);
    else if (name == QLatin1String("sendToPlugin"))
        events_.propertyInspectorDidSend(event->action, context, event->payload);
}

} // namespace vantle
