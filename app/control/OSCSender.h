// The program's one sender of OSC messages over UDP: every card trigger and every try-out
// in a trigger editor sends through it. It binds no fixed local port. Main thread.
#pragma once

#include "app/control/OSCMessage.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace vantle {

class OSCSender {
public:
    static OSCSender& shared();

    // Sends `message` as one datagram to `host` (a name or a numeric address) and
    // `port`; nothing on success, else the error's description.
    std::optional<QString> send(const QString& host, std::uint16_t port, const OSCMessage& message);
};

} // namespace vantle
