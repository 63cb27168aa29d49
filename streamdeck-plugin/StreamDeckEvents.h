// What the plug-in's Stream Deck connection delivers: the events of the Stream Deck
// software, already taken apart. Called on the main thread.
#pragma once

#include <QJsonObject>
#include <QString>

namespace vantle {

class StreamDeckEvents {
public:
    virtual ~StreamDeckEvents() = default;

    virtual void keyDown(const QString& action, const QString& context, const QJsonObject& payload) = 0;
    virtual void keyUp(const QString& action, const QString& context, const QJsonObject& payload) = 0;
    virtual void willAppear(const QString& action, const QString& context, const QJsonObject& payload) = 0;
    virtual void willDisappear(const QString& action, const QString& context, const QJsonObject& payload) = 0;
    virtual void propertyInspectorDidAppear(const QString& action, const QString& context) = 0;
    virtual void propertyInspectorDidSend(const QString& action, const QString& context, const QJsonObject& payload) = 0;
};

} // namespace vantle
