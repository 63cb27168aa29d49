#include "camera-extension/ClientConnection.h"

#include <sys/socket.h>
#include <unistd.h>

namespace vantle {

ClientConnection::ClientConnection(camera::CameraSocket socket, std::uint64_t id, pid_t pid)
    : socket_(std::move(socket)), id_(id), pid_(pid)
{
}

void ClientConnection::markClosed(const std::string& why)
{
    if (closed_) return;
    closed_ = true;
    closedBecause_ = why;
}

bool ClientConnection::send(const camera::Message& message)
{
    if (closed_) return false;
    if (outbox_.size() >= kMaxPending) {
        // Dropping a message instead would lose a buffer's release for good and stall the
        // application's queue; ended, the application reconnects and shares its buffers anew.
        markClosed("stopped reading: cut off with " + std::to_string(outbox_.size()) + " messages waiting");
        outbox_.clear();
        ::shutdown(socket_.fd(), SHUT_RDWR);
        return false;
    }
    outbox_.push_back(message);
    return flush();
}

bool ClientConnection::flush()
{
    const bool waited = !outbox_.empty();
    while (!outbox_.empty()) {
        const auto status = socket_.send(outbox_.front());
        if (status == camera::CameraSocket::Status::Ok) {
            outbox_.pop_front();
            continue;
        }
        if (status == camera::CameraSocket::Status::WouldBlock) {
            if (onWantsWrite) onWantsWrite(true);
            return true;
        }
        // A client may hang up while an answer to its last message is on its way.
        markClosed(status == camera::CameraSocket::Status::Closed ? "closed the connection" : "gone");
        return false;
    }
    if (waited && onWantsWrite) onWantsWrite(false);
    return true;
}

bool ClientConnection::addBuffer(int fd, const camera::BufferDescription& description, std::string* error)
{
    if (buffers_.size() >= kMaxBuffers && !buffers_.count(description.bufferId)) {
        if (fd >= 0) ::close(fd);
        if (error) *error = "too many buffers shared";
        return false;
    }
    auto mapped = SharedFrameBuffer::map(fd, description, error);
    if (!mapped) return false;
    buffers_[description.bufferId] = std::move(mapped);
    return true;
}

std::shared_ptr<SharedFrameBuffer> ClientConnection::buffer(std::uint32_t bufferId) const
{
    auto it = buffers_.find(bufferId);
    return it == buffers_.end() ? nullptr : it->second;
}

} // namespace vantle
