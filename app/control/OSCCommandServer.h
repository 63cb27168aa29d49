// The program's OSC command server: a UDP OSC listener on the "osc-server-port" setting,
// on every interface (remote control from the local network is its job), that hands each
// message to an OSCCommandHandler on the main thread. Time tags are ignored: a bundle's
// messages are handled when it arrives, in order. It is the shared OSCService the program
// installs. Main thread.
#pragma once

#include "app/control/OSCCommandHandler.h"
#include "app/control/OSCService.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vantle {

class OSCCommandServer final : public OSCService {
public:
    // Datagrams handled in one turn of the event loop at most.
    static constexpr int kDatagramsPerTurn = 64;

    // `port` reads the setting at every start; 0 asks for any free port.
    OSCCommandServer(std::function<int()> port, OSCCommandHandler::Commands commands);
    ~OSCCommandServer() override;

    // Stops the listener there is, then listens on the port the setting names now. A port
    // outside 0...65535, or one that cannot be bound (in use, say), leaves no listener and
    // says nothing; the note-on flag survives.
    void startServer() override;

    // The UDP port listened on; nothing while there is no listener.
    std::optional<std::uint16_t> port() const;
    const OSCCommandHandler& handler() const { return handler_; }

    // Handles one datagram as if it had arrived on the socket; false when it is no OSC
    // message or bundle, or there is no listener.
    bool dispatch(const void* datagram, std::size_t size);

private:
    struct Listener;
    std::function<int()> portSetting_;
    OSCCommandHandler handler_;
    std::unique_ptr<Listener> listener_;
};

} // namespace vantle
