// The program's one sender of OSC messages over UDP: every card trigger and every try-out
// in a trigger editor sends through it. It binds no fixed local port. Called on the main
// thread; names are looked up and datagrams sent on a thread of its own, one after
// another in the order sent.
#pragma once

#include "app/control/OSCMessage.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace vantle {

class SerialQueue;

class OSCSender {
public:
    static OSCSender& shared();
    ~OSCSender();

    // Sends `message` as one datagram to `host` (a name or a numeric address) and `port`,
    // and returns without waiting for the name's lookup. When the send fails, `failed` is
    // told the error's description, later, on the main thread.
    void send(const QString& host, std::uint16_t port, const OSCMessage& message,
              std::function<void(const QString& error)> failed);

private:
    OSCSender();

    std::unique_ptr<SerialQueue> queue_;
};

} // namespace vantle
