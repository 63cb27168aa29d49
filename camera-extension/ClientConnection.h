// One application connected to the helper's socket: its credentials, the buffers it
// shared, and the messages waiting to go out to it. Control messages are never dropped:
// what the socket cannot take now waits here until it is writable again (a client that
// lets too much pile up is cut off instead, so one stuck client cannot grow the helper).
#pragma once

#include "camera-extension/SharedFrameBuffer.h"
#include "camera-extension/protocol/CameraSocket.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace vantle {

class ClientConnection {
public:
    ClientConnection(camera::CameraSocket socket, std::uint64_t id, pid_t pid);

    std::uint64_t id() const { return id_; }
    pid_t pid() const { return pid_; }
    const camera::CameraSocket& socket() const { return socket_; }
    bool isClosed() const { return closed_; }
    // Why the connection ended on its own (empty while open): the provider's log says it.
    const std::string& closedBecause() const { return closedBecause_; }
    void markClosed(const std::string& why = "closed the connection");

    // Queues `message` behind anything still waiting and sends what the socket takes.
    // Returns false when the client is gone or has let too much pile up; such a client
    // is cut off at once (its socket shut down, which also wakes the provider to let it go).
    bool send(const camera::Message& message);
    // Sends what waits; false when the client is gone.
    bool flush();
    bool hasPending() const { return !outbox_.empty(); }
    // Told whether the connection now waits for the socket to become writable.
    std::function<void(bool)> onWantsWrite;

    // Registers the buffer `fd` (taken over) under its id; false with `error` otherwise.
    bool addBuffer(int fd, const camera::BufferDescription& description, std::string* error);
    void removeBuffer(std::uint32_t bufferId) { buffers_.erase(bufferId); }
    std::shared_ptr<SharedFrameBuffer> buffer(std::uint32_t bufferId) const;

    static constexpr std::size_t kMaxPending = 256;
    static constexpr std::size_t kMaxBuffers = 64;

private:
    camera::CameraSocket socket_;
    std::uint64_t id_;
    pid_t pid_;
    bool closed_ = false;
    std::string closedBecause_;
    std::deque<camera::Message> outbox_;
    std::map<std::uint32_t, std::shared_ptr<SharedFrameBuffer>> buffers_;
};

} // namespace vantle
