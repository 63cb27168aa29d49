// A card trigger that sends one OSC message: an address pattern and its arguments, to a
// configured OSC application chosen by name or to a host and port of its own.
#pragma once

#include "app/model/MixedType.h"
#include "app/model/Triggerable.h"
#include "platform/core/Published.h"

#include <QList>

#include <memory>
#include <optional>

namespace vantle {

class OSCTrigger : public Triggerable {
    Q_OBJECT
public:
    // The application name the trigger editor chose last in this run; new triggers
    // start with it. Memory only, main thread only.
    static std::optional<QString> lastUsedAppName();
    static void setLastUsedAppName(std::optional<QString> name);
    // Likewise the address pattern typed last in this run ("/camera/set" at start).
    static QString lastUsedAddressPattern();
    static void setLastUsedAddressPattern(QString pattern);

    // Every argument left out takes its start value; the application name's and the
    // address pattern's are read when the trigger is made.
    explicit OSCTrigger(std::optional<QString> host = std::nullopt, std::optional<qint64> port = std::nullopt,
                        std::optional<QString> appName = lastUsedAppName(),
                        QString addressPattern = lastUsedAddressPattern(),
                        QList<MixedType> values = {MixedType::fromString(QString())});

    Published<std::optional<QString>> host;
    Published<std::optional<qint64>> port;
    Published<std::optional<QString>> appName;
    Published<QString> addressPattern;
    Published<QList<MixedType>> values;

    // Not stored: every trigger made or read takes a fresh one.
    QUuid id() const override { return id_; }
    // The address pattern, one space, then the values joined by ", ". Card text shows
    // the trigger by the same line.
    QString title() const override;
    QString systemImageName() const override;
    Json toJson() const override;
    // The application name is none unless stored, whatever was chosen last.
    static std::shared_ptr<OSCTrigger> fromJson(const Json& json);

private:
    QUuid id_;
};

} // namespace vantle
