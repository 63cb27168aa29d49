#include "app/control/OSCTriggerSender.h"

#include "app/control/OSCSender.h"
#include "app/model/OSCTrigger.h"
#include "platform/core/Log.h"

#include <limits>

namespace vantle {

namespace {

// A port as the usual unsigned 16-bit text-to-integer rules read it: an optional sign,
// then decimal digits, and a value in 0...65535.
std::optional<std::uint16_t> parsePort(const QString& text)
{
    // Qt's reader would also pass surrounding white space.
    if (text.isEmpty() || text.trimmed().size() != text.size()) return std::nullopt;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok || value < 0 || value > std::numeric_limits<std::uint16_t>::max()) return std::nullopt;
    return std::uint16_t(value);
}

} // namespace

OSCTriggerSender::OSCTriggerSender(ApplicationList applications) : applications_(std::move(applications)) {}

std::optional<OSCTriggerSender::Destination> OSCTriggerSender::destination(const OSCTrigger& trigger,
                                                                           const QStringList& applications)
{
    if (const auto& appName = trigger.appName.get()) {
        for (const QString& entry : applications) {
            if (!entry.startsWith(*appName)) continue;
            // The first entry that begins with the name decides, usable or not.
            const QStringList parts = entry.split(u':');
            if (parts.size() != 3) return std::nullopt;
            const auto port = parsePort(parts[2]);
            if (!port) return std::nullopt;
            return Destination{parts[1], *port};
        }
    }
    const auto& host = trigger.host.get();
    const auto& port = trigger.port.get();
    // A stored port the wire cannot carry sends nothing rather than a truncated one.
    if (!host || !port || *port < 0 || *port > std::numeric_limits<std::uint16_t>::max()) return std::nullopt;
    return Destination{*host, std::uint16_t(*port)};
}

std::optional<OSCMessage> OSCTriggerSender::message(const OSCTrigger& trigger)
{
    const QString& pattern = trigger.addressPattern.get();
    if (pattern.contains(QChar(0))) return std::nullopt;
    OSCMessage message(pattern.toUtf8());
    for (const MixedType& value : trigger.values.get()) {
        if (value.isInt()) {
            message.arguments.push_back(OSCMessage::integer(value.integer()));
        } else {
            if (value.string().contains(QChar(0))) return std::nullopt;
            message.arguments.emplace_back(value.string());
        }
    }
    return message;
}

void OSCTriggerSender::send(const OSCTrigger& trigger)
{
    const auto built = message(trigger);
    if (!built) return;
    const auto target = destination(trigger, applications_ ? applications_() : QStringList());
    if (!target) return;
    OSCSender::shared().send(target->host, target->port, *built,
                             [](const QString& error) { logLine(QStringLiteral("ERROR SENDING OSC ") + error); });
}

} // namespace vantle
