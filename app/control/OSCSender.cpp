#include "app/control/OSCSender.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/SerialQueue.h"

#include <lo/lo.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace vantle {

namespace {

struct AddressFree {
    void operator()(lo_address address) const { lo_address_free(address); }
};
struct MessageFree {
    void operator()(lo_message message) const { lo_message_free(message); }
};

// Only arguments the sender can build: `Other` stands for types read off the wire.
bool addArgument(lo_message message, const OSCMessage::Argument& argument)
{
    struct Add {
        lo_message m;
        int operator()(std::int32_t value) const { return lo_message_add_int32(m, value); }
        int operator()(std::int64_t value) const { return lo_message_add_int64(m, value); }
        int operator()(float value) const { return lo_message_add_float(m, value); }
        int operator()(const QString& text) const { return lo_message_add_string(m, text.toUtf8().constData()); }
        int operator()(const OSCMessage::Other&) const { return -1; }
    };
    return std::visit(Add{message}, argument) == 0;
}

// What a send on the sender's thread gives: nothing on success, else the reason.
std::optional<QString> sendNow(const QString& host, std::uint16_t port, const OSCMessage& message)
{
    // An address per send: liblo opens its socket on the first send and binds it to any
    // free local port, and closing it straight after leaves no socket to receive on. The
    // name is looked up as the datagram goes, which may take the resolver's time.
    const std::unique_ptr<std::remove_pointer_t<lo_address>, AddressFree> address(
        lo_address_new(host.toUtf8().constData(), QByteArray::number(port).constData()));
    if (!address) return QStringLiteral("cannot make an OSC address for %1:%2").arg(host).arg(port);
    const std::unique_ptr<std::remove_pointer_t<lo_message>, MessageFree> built(lo_message_new());
    for (const OSCMessage::Argument& argument : message.arguments) {
        if (!addArgument(built.get(), argument)) return QStringLiteral("cannot encode an OSC argument");
    }
    errno = 0;
    if (lo_send_message(address.get(), message.address.constData(), built.get()) >= 0) return std::nullopt;
    const char* reason = lo_address_errstr(address.get());
    if (reason && *reason) return QString::fromLocal8Bit(reason);
    return QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
}

} // namespace

OSCSender& OSCSender::shared()
{
    static OSCSender sender;
    return sender;
}

OSCSender::OSCSender() : queue_(std::make_unique<SerialQueue>(QStringLiteral("OSC sender"))) {}

OSCSender::~OSCSender() = default;

void OSCSender::send(const QString& host, std::uint16_t port, const OSCMessage& message,
                     std::function<void(const QString& error)> failed)
{
    MainQueue::precondition("OSCSender");
    queue_->async([host, port, message, failed = std::move(failed)]() mutable {
        if (auto error = sendNow(host, port, message); error && failed)
            MainQueue::async([error = *std::move(error), failed = std::move(failed)] { failed(error); });
    });
}

} // namespace vantle
