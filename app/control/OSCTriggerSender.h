// The card triggers' OSC step: builds the trigger's message, chooses where it goes (the
// configured OSC application whose entry begins with the trigger's application name, or
// the trigger's own host and port) and sends it through the program's OSC sender. It is
// the shared TriggerFiring the program installs; the configured applications are read
// anew at every send. Main thread.
#pragma once

#include "app/control/OSCMessage.h"
#include "app/control/TriggerFiring.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace vantle {

class OSCTriggerSender final : public TriggerFiring {
public:
    // The "osc-apps" entries, "name:host:port" each, in their stored order.
    using ApplicationList = std::function<QStringList()>;
    explicit OSCTriggerSender(ApplicationList applications);

    // Sends the trigger's message, without waiting for its host's name to be looked up; a
    // send error prints "ERROR SENDING OSC <description>" once it is known.
    // A trigger that gives no message or no destination sends nothing, silently.
    void send(const OSCTrigger& trigger) override;

    struct Destination {
        QString host;
        std::uint16_t port = 0;
        friend bool operator==(const Destination&, const Destination&) = default;
    };
    // Where the trigger's message goes, or nothing when it goes nowhere. An application
    // entry that matches but is unusable (not three parts, a bad port) gives nothing: the
    // trigger's own host and port are used only when no entry matches.
    static std::optional<Destination> destination(const OSCTrigger& trigger, const QStringList& applications);
    // The trigger's address pattern unchanged with its values in order: texts as OSC
    // strings, integers as OSC integers. Nothing when a text cannot be an OSC string
    // (it holds a NUL character, which ends a string on the wire).
    static std::optional<OSCMessage> message(const OSCTrigger& trigger);

private:
    ApplicationList applications_;
};

} // namespace vantle
