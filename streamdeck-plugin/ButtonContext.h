// One key the Stream Deck shows: its context (the host's identifier of this key
// instance), its action, the payload it appeared with and its settings. The settings are
// kept inside the payload as well, so the two always agree.
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vantle {

class ButtonContext {
public:
    ButtonContext(QString context, QString action, QJsonObject payload);

    const QString& context() const { return context_; }
    const QString& action() const { return action_; }
    const QJsonObject& payload() const { return payload_; }
    const std::optional<QJsonObject>& settings() const { return settings_; }
    // Writes the payload's "settings" too (nothing removes it).
    void setSettings(std::optional<QJsonObject> settings);

private:
    QString context_;
    QString action_;
    QJsonObject payload_;
    std::optional<QJsonObject> settings_;
};

} // namespace vantle
