// One end of the camera socket: a non-blocking sequenced-packet Unix socket that sends
// and receives whole messages, with at most one file descriptor attached to a message.
// Nothing here blocks: a full socket is reported, and the caller decides whether to drop.
#pragma once

#include "camera-extension/protocol/CameraProtocol.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vantle::camera {

// Makes sure `path` is a folder only this user may enter: created 0700 when missing, and
// otherwise a real folder (not a link to one) of this user's, closed to everyone else.
// Whoever could write to the folder could put their own socket in the helper's place.
inline bool ensurePrivateFolder(const std::string& path, std::string* error)
{
    auto refuse = [&](const std::string& why) {
        if (error) *error = "the camera socket's folder " + path + " " + why;
        return false;
    };
    const bool created = ::mkdir(path.c_str(), 0700) == 0;
    if (!created && errno != EEXIST) return refuse(std::string("cannot be made: ") + std::strerror(errno));
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0) return refuse(std::string("cannot be read: ") + std::strerror(errno));
    if (!S_ISDIR(info.st_mode)) return refuse("is not a folder");
    if (info.st_uid != ::getuid()) return refuse("belongs to user " + std::to_string(info.st_uid));
    // A folder just made may have lost bits to the umask, never gained any.
    if (created) ::chmod(path.c_str(), 0700);
    else if (info.st_mode & 077) return refuse("is open to other users");
    return true;
}

// Where the helper listens: the user's runtime directory, private to the user. Without
// one, a folder of this user's own in the temporary folder, as runtime directories are
// stood in for by convention: never the shared temporary folder itself, where anyone may
// have put a socket of that name first. Empty, with `error` set, when that folder is not
// private.
inline std::string defaultSocketPath(std::string* error = nullptr)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return std::string(runtime) + "/" + kSocketName;
    const char* temporary = std::getenv("TMPDIR");
    const std::string folder = std::string(temporary && *temporary == '/' ? temporary : "/tmp") + "/vantle-kestrune-" +
                               std::to_string(::getuid());
    if (!ensurePrivateFolder(folder, error)) return {};
    return folder + "/" + kSocketName;
}

class CameraSocket {
public:
    enum class Status { Ok, WouldBlock, Closed, Malformed, Failed };

    struct Received {
        Status status = Status::Failed;
        Message message;
        int fd = -1;   // owned by the receiver of this record
        std::string error;
    };

    CameraSocket() = default;
    explicit CameraSocket(int fd) : fd_(fd) {}
    ~CameraSocket() { close(); }
    CameraSocket(CameraSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    CameraSocket& operator=(CameraSocket&& other) noexcept
    {
        if (this != &other) {
            close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    CameraSocket(const CameraSocket&) = delete;
    CameraSocket& operator=(const CameraSocket&) = delete;

    int fd() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    void close()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    // A listening socket at `path`, readable and writable by its owner only. A stale
    // socket file left by a helper that died is replaced; a live one is not.
    static CameraSocket listen(const std::string& path, std::string* error)
    {
        sockaddr_un address{};
        if (!fillAddress(path, address, error)) return {};
        if (CameraSocket probe = connect(path, nullptr); probe.isOpen()) {
            if (error) *error = "another camera helper is serving " + path;
            return {};
        }
        ::unlink(path.c_str());
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return failed(error, "socket");
        CameraSocket socket(fd);
        const mode_t previous = ::umask(0177);
        const int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::umask(previous);
        if (bound != 0) return failed(error, "bind " + path);
        ::chmod(path.c_str(), 0600);
        if (::listen(fd, 16) != 0) return failed(error, "listen");
        return socket;
    }

    static CameraSocket connect(const std::string& path, std::string* error)
    {
        sockaddr_un address{};
        if (!fillAddress(path, address, error)) return {};
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return failed(error, "socket");
        CameraSocket socket(fd);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return failed(error, "connect " + path);
        return socket;
    }

    // The next waiting connection, or a closed socket when none waits.
    CameraSocket accept() const
    {
        const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        return CameraSocket(fd);
    }

    struct Peer {
        pid_t pid = -1;
        uid_t uid = uid_t(-1);   // -1: the credentials were not to be had
        // Empty when the peer runs as `user`, else why it is not to be trusted: a peer of
        // another user could read the frames sent to it or feed false notices back.
        std::string refusalFor(uid_t user) const
        {
            if (uid == uid_t(-1)) return "its user cannot be told";
            if (uid != user) return "it runs as user " + std::to_string(uid) + ", not as this user (" + std::to_string(user) + ")";
            return {};
        }
    };
    Peer peer() const
    {
        ucred credentials{};
        socklen_t length = sizeof credentials;
        if (::getsockopt(fd_, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return {};
        return {credentials.pid, credentials.uid};
    }

    // Sends one message (with `fd` attached when it is not -1) without waiting.
    Status send(const Message& message, int fd = -1) const
    {
        const std::vector<std::uint8_t> bytes = encode(message);
        iovec io{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
        msghdr header{};
        header.msg_iov = &io;
        header.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
        if (fd >= 0) {
            std::memset(control, 0, sizeof control);
            header.msg_control = control;
            header.msg_controllen = sizeof control;
            cmsghdr* c = CMSG_FIRSTHDR(&header);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(c), &fd, sizeof(int));
        }
        for (;;) {
            const ssize_t sent = ::sendmsg(fd_, &header, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (sent == ssize_t(bytes.size())) return Status::Ok;
            if (sent < 0 && errno == EINTR) continue;
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Status::WouldBlock;
            if (sent < 0 && (errno == EPIPE || errno == ECONNRESET)) return Status::Closed;
            return Status::Failed;
        }
    }

    // Takes the next message. A packet that is not a well-formed message is reported as
    // Malformed (its descriptors closed); the connection is then out of step and should end.
    Received receive() const
    {
        Received result;
        std::vector<std::uint8_t> buffer(sizeof(MessageHeader) + kMaxPayload + 1);
        iovec io{buffer.data(), buffer.size()};
        msghdr header{};
        header.msg_iov = &io;
        header.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 8)];
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        ssize_t size;
        do {
            size = ::recvmsg(fd_, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        } while (size < 0 && errno == EINTR);
        if (size < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                result.status = Status::WouldBlock;
                return result;
            }
            result.status = errno == ECONNRESET ? Status::Closed : Status::Failed;
            result.error = std::strerror(errno);
            return result;
        }
        // Every descriptor that arrived is ours to close, whatever the packet turns out to be.
        int fds = 0;
        for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
            if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
            const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (std::size_t i = 0; i < count; ++i) {
                int received;
                std::memcpy(&received, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
                if (fds++ == 0) result.fd = received;
                else ::close(received);
            }
        }
        if (size == 0) {
            closeFd(result.fd);
            result.status = Status::Closed;
            return result;
        }
        auto malformed = [&](std::string why) {
            closeFd(result.fd);
            result.status = Status::Malformed;
            result.error = std::move(why);
            return result;
        };
        if (header.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) return malformed("message larger than allowed");
        if (fds > 1) return malformed("more than one descriptor attached");
        std::string error;
        auto message = decode(buffer.data(), std::size_t(size), &error);
        if (!message) return malformed(error);
        result.message = std::move(*message);
        result.status = Status::Ok;
        return result;
    }

private:
    static void closeFd(int& fd)
    {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    static bool fillAddress(const std::string& path, sockaddr_un& address, std::string* error)
    {
        address.sun_family = AF_UNIX;
        if (path.empty() || path.size() >= sizeof address.sun_path) {
            if (error) *error = "socket path too long: " + path;
            return false;
        }
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        return true;
    }
    static CameraSocket failed(std::string* error, const std::string& what)
    {
        if (error) *error = what + ": " + std::strerror(errno);
        return {};
    }

    int fd_ = -1;
};

} // namespace vantle::camera
