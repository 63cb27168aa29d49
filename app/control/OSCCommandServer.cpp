#include "app/control/OSCCommandServer.h"

#include "platform/dispatch/MainQueue.h"

#include <QByteArray>
#include <QSocketNotifier>

#include <lo/lo.h>

#include <cstring>

#include <fcntl.h>

namespace vantle {

namespace {

// liblo reports a failed bind here as well; a failed start is silent by design.
void ignoreError(int, const char*, const char*) {}

// OSC aligns arguments to 4 bytes only, so an argument is copied out of its bytes rather
// than read through liblo's 8-byte-aligned union.
template <typename T>
T copied(const lo_arg* value)
{
    T out;
    std::memcpy(&out, value, sizeof out);
    return out;
}

OSCMessage::Argument argument(char type, const lo_arg* value)
{
    switch (type) {
    case LO_INT32: return copied<std::int32_t>(value);
    case LO_INT64: return copied<std::int64_t>(value);
    case LO_FLOAT: return copied<float>(value);
    case LO_STRING: return QString::fromUtf8(reinterpret_cast<const char*>(value));
    default: return OSCMessage::Other{type};
    }
}

} // namespace

struct OSCCommandServer::Listener {
    lo_server server = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;

    ~Listener()
    {
        notifier.reset();
        if (server) lo_server_free(server);
    }
};

OSCCommandServer::OSCCommandServer(std::function<int()> port, OSCCommandHandler::Commands commands)
    : portSetting_(std::move(port)), handler_(std::move(commands))
{
}

OSCCommandServer::~OSCCommandServer() = default;

void OSCCommandServer::startServer()
{
    MainQueue::precondition("OSCCommandServer");
    listener_.reset();
    const int port = portSetting_ ? portSetting_() : -1;
    if (port < 0 || port > 65535) return;

    // No interface named: liblo binds the wildcard address, so every interface listens.
    lo_server server = lo_server_new_with_proto(QByteArray::number(port).constData(), LO_UDP, ignoreError);
    if (!server) return;
    auto listener = std::make_unique<Listener>();
    listener->server = server;
    // Time tags are not honoured: a bundle's messages are handled as it arrives.
    lo_server_enable_queue(server, 0, 1);
    lo_server_add_method(
        server, nullptr, nullptr,
        [](const char* path, const char* types, lo_arg** argv, int argc, lo_message, void* self) -> int {
            OSCMessage message{QByteArray(path)};
            for (int i = 0; i < argc; ++i) message.arguments.push_back(argument(types[i], argv[i]));
            static_cast<OSCCommandServer*>(self)->handler_.handle(message);
            return 0;
        },
        this);
    const int fd = lo_server_get_socket_fd(server);
    // liblo opens its socket without close-on-exec: every program started from here on
    // (the camera helper, the recording service, a browser) would hold the port after we
    // quit, and the next start could not take it.
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    listener->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(listener->notifier.get(), &QSocketNotifier::activated, listener->notifier.get(), [server] {
        // What has arrived, one datagram at a time, without waiting for more; a burst is
        // taken in turns, so that a peer that never stops sending cannot hold the main
        // thread (the notifier fires again while datagrams wait).
        for (int i = 0; i < kDatagramsPerTurn && lo_server_recv_noblock(server, 0) > 0; ++i) {}
    });
    listener_ = std::move(listener);
}

std::optional<std::uint16_t> OSCCommandServer::port() const
{
    if (!listener_) return std::nullopt;
    return std::uint16_t(lo_server_get_port(listener_->server));
}

bool OSCCommandServer::dispatch(const void* datagram, std::size_t size)
{
    if (!listener_ || size == 0) return false;
    // liblo decodes in place; the caller's bytes stay as they were.
    QByteArray copy(static_cast<const char*>(datagram), qsizetype(size));
    return lo_server_dispatch_data(listener_->server, copy.data(), size) > 0;
}

} // namespace vantle
