// One control message of a companion link: a command of the link's command set plus up
// to three argument lists. Its JSON always holds the four keys "command",
// "stringArguments", "floatArguments", "intArguments", an absent list as null; only a
// float list that cannot be written (NaN, infinity) leaves its key out, which makes every
// reader here reject the message.
#pragma once

#include "app/link/CrossDeviceCommandType.h"
#include "app/link/DraftoraControlMessage.h"
#include "app/link/VeskoControlMessage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace vantle {

class BasicControlMessage {
public:
    using Command = std::variant<DraftoraControlMessage, CrossDeviceCommandType, VeskoControlMessage>;

    explicit BasicControlMessage(Command command, std::optional<QStringList> stringArguments = std::nullopt,
                                 std::optional<QList<float>> floatArguments = std::nullopt,
                                 std::optional<QList<qint64>> intArguments = std::nullopt);

    // The drawing-app command a "vantle://ipad-control/..." URL names: path components
    // root first, then the command word, then an optional number. Commands that take a
    // number carry it as their only integer argument when a third component is given,
    // and give nothing when it is no decimal 64-bit integer (an optional sign, then
    // digits); the others carry nothing, whatever follows. Nothing for an unknown word
    // or fewer than two components.
    static std::optional<BasicControlMessage> parse(const QStringList& pathComponents);
    // The same for a command already read from the second component.
    static std::optional<BasicControlMessage> parse(DraftoraControlMessage command, const QStringList& pathComponents);

    const Command& command() const { return command_; }
    QString commandText() const;   // the command's raw value
    const std::optional<QStringList>& stringArguments() const { return stringArguments_; }
    const std::optional<QList<float>>& floatArguments() const { return floatArguments_; }
    const std::optional<QList<qint64>>& intArguments() const { return intArguments_; }

    // The command of a message of command set C, if it is one.
    template <typename C>
    std::optional<C> commandAs() const
    {
        if (const C* c = std::get_if<C>(&command_)) return *c;
        return std::nullopt;
    }

    Json toJson() const;
    QByteArray encode() const;   // compact JSON, the body of a control message
    // Reads a body whose command belongs to set C (DraftoraControlMessage,
    // CrossDeviceCommandType or VeskoControlMessage). Nothing, with `error` saying why
    // when given, for anything else: all four keys are required.
    template <typename C>
    static std::optional<BasicControlMessage> decode(const QByteArray& body, QString* error = nullptr);
    template <typename C>
    static BasicControlMessage fromJson(const Json& json);   // throws CodingError

    friend bool operator==(const BasicControlMessage&, const BasicControlMessage&) = default;

private:
    Command command_;
    std::optional<QStringList> stringArguments_;
    std::optional<QList<float>> floatArguments_;
    std::optional<QList<qint64>> intArguments_;
};

} // namespace vantle
