/*
 * Supplies what the client does while no connected one is installed: both ways of sending end in a
 * log line with the command and its arguments, and nothing is transmitted.
 */
#include "app/link/DraftoraClient.h"

#include "platform/core/Log.h"

namespace vantle {

namespace {

// Overrides only the pure virtual method; the base class answers the rest with no drawing, no
// connection and no frame taken.
class LoggingDraftoraClient final : public DraftoraClient {
public:
    void sendControlMessage(DraftoraControlMessage command, const QStringList& stringArguments) override
    {
        logLine(QStringLiteral("DraftoraClient (not connected): %1 %2")
                    .arg(rawValue(command), stringArguments.join(QStringLiteral(", "))));
    }
};

} // namespace

void DraftoraClient::sendBasicControlMessage(const BasicControlMessage& message)
{
    QStringList arguments = message.stringArguments().value_or(QStringList());
    // Numbers follow the strings, floats before integers; an absent list counts as empty.
    for (const float value : message.floatArguments().value_or(QList<float>())) arguments.append(QString::number(value));
    for (const qint64 value : message.intArguments().value_or(QList<qint64>())) arguments.append(QString::number(value));
    logLine(QStringLiteral("DraftoraClient (not connected): %1 %2")
                .arg(message.commandText(), arguments.join(QStringLiteral(", "))));
}

// The header declares this specialisation, so other sources do not instantiate the general
// template in its place.
template <>
std::unique_ptr<DraftoraClient> SharedService<DraftoraClient>::makeStandIn()
{
    return std::make_unique<LoggingDraftoraClient>();
}

} // namespace vantle
