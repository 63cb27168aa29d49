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
    // Whether it closed because the client hung up, rather than because it stopped taking
    // what was sent: a client may hang up while an answer to its last message is on its way.
    bool hungUp() const { return hungUp_; }
    void markClosed() { closed_ = true; }

    // Queues `message` behind anything still waiting and sends what the socket takes.
    // Returns false when the client is gone or has let too much pile up.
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
    bool hungUp_ = false;
    std::deque<camera::Message> outbox_;
    std::map<std::uint32_t, std::shared_ptr<SharedFrameBuffer>> buffers_;
};

} // namespace vantle
