// One event the Stream Deck software sends the plug-in over its WebSocket: a JSON object
// with "event" and, depending on the event, "action", "context", "device" and "payload".
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vantle {

struct StreamDeckEvent {
    QString event;     // "keyDown", "willAppear", "sendToPlugin", ...
    QString action;    // the action identifier, empty when absent
    std::optional<QString> context;   // absent when the message holds no text there
    QString device;
    QJsonObject payload;

    // Nothing for a message that is no JSON object or has no text "event".
    static std::optional<StreamDeckEvent> parse(const QByteArray& message);
};

} // namespace vantle
