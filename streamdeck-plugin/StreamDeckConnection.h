// The plug-in's session with the Stream Deck software: a WebSocket to 127.0.0.1 on the
// port it was started with. The first frame registers the plug-in; then every event
// frame goes to the events receiver, and the operations below become command frames.
// It connects once and does not reconnect; the host ends the process when it is done.
// Main thread.
#pragma once

#include "streamdeck-plugin/StreamDeckEvents.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

class QWebSocket;

namespace vantle {

class StreamDeckConnection : public QObject {
    Q_OBJECT
public:
    StreamDeckConnection(quint16 port, QString pluginUUID, QString registerEvent, QString info,
                         StreamDeckEvents& events, QObject* parent = nullptr);
    ~StreamDeckConnection() override;

    void open();
    bool isConnected() const;

    // Target 0: the hardware and the software keys.
    void setTitle(const std::optional<QString>& title, const QString& context);
    // A "data:image/png;base64," URL; nothing restores the key's default image.
    void setImage(const std::optional<QString>& image, const QString& context);
    void setState(int state, const QString& context);
    void setSettings(const QJsonObject& settings, const QString& context);
    void sendToPropertyInspector(const QJsonObject& payload, const QString& action, const QString& context);

signals:
    void connected();
    void disconnected();

private:
    void send(const QJsonObject& message);
    void received(const QString& message);

    quint16 port_;
    QString pluginUUID_;
    QString registerEvent_;
    QString info_;
    StreamDeckEvents& events_;
    QWebSocket* socket_;
};

} // namespace vantle
