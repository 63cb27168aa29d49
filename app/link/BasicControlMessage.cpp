#include "app/link/BasicControlMessage.h"

#include <QRegularExpression>

namespace vantle {

BasicControlMessage::BasicControlMessage(Command command, std::optional<QStringList> stringArguments,
                                         std::optional<QList<double>> floatArguments,
                                         std::optional<QList<qint64>> intArguments)
    : command_(command), stringArguments_(std::move(stringArguments)), floatArguments_(std::move(floatArguments)),
      intArguments_(std::move(intArguments))
{
}

QString BasicControlMessage::commandText() const
{
    return std::visit([](auto command) { return rawValue(command); }, command_);
}

std::optional<BasicControlMessage> BasicControlMessage::parse(const QStringList& pathComponents)
{
    if (pathComponents.size() < 2) return std::nullopt;
    const auto command = draftoraControlMessageFromRawValue(pathComponents[1]);
    if (!command) return std::nullopt;
    const bool takesNumber = *command == DraftoraControlMessage::selectTool ||
                             *command == DraftoraControlMessage::selectLanguage ||
                             *command == DraftoraControlMessage::selectCanvas;
    if (!takesNumber || pathComponents.size() < 3) return BasicControlMessage(*command);

    static const QRegularExpression decimal(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    const QString& text = pathComponents[2];
    if (!decimal.match(text).hasMatch()) return std::nullopt;
    bool fits = false;
    const qint64 number = text.toLongLong(&fits);
    if (!fits) return std::nullopt;
    return BasicControlMessage(*command, std::nullopt, std::nullopt, QList<qint64>{number});
}

} // namespace vantle
