// One control message for the companion drawing app: a command with optional lists of
// string, float and integer arguments. The companion link encodes and sends it.
#pragma once

#include "app/link/CrossDeviceCommandType.h"
#include "app/link/DraftoraControlMessage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace vantle {

class BasicControlMessage {
public:
    using Command = std::variant<DraftoraControlMessage, CrossDeviceCommandType>;

    explicit BasicControlMessage(Command command, std::optional<QStringList> stringArguments = std::nullopt,
                                 std::optional<QList<double>> floatArguments = std::nullopt,
                                 std::optional<QList<qint64>> intArguments = std::nullopt);

    // The drawing-control message a "vantle://ipad-control/..." URL names: path
    // components root first, then the command word, then an optional number. The
    // commands that take a number ("select-tool", "select-language", "select-canvas")
    // carry it as their only integer argument when it is present, and fail when it is no
    // decimal integer (an optional sign, then digits); the others carry nothing, whatever
    // follows. Nothing for an unknown word or fewer than two components.
    static std::optional<BasicControlMessage> parse(const QStringList& pathComponents);

    const Command& command() const { return command_; }
    QString commandText() const;   // the command's raw value
    const std::optional<QStringList>& stringArguments() const { return stringArguments_; }
    const std::optional<QList<double>>& floatArguments() const { return floatArguments_; }
    const std::optional<QList<qint64>>& intArguments() const { return intArguments_; }

    friend bool operator==(const BasicControlMessage&, const BasicControlMessage&) = default;

private:
    Command command_;
    std::optional<QStringList> stringArguments_;
    std::optional<QList<double>> floatArguments_;
    std::optional<QList<qint64>> intArguments_;
};

} // namespace vantle
