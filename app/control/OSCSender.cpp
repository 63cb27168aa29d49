#include "app/control/OSCSender.h"

#include "platform/dispatch/MainQueue.h"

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

} // namespace

OSCSender& OSCSender::shared()
{
    static OSCSender sender;
    return sender;
}

std::optional<QString> OSCSender::send(const QString& host, std::uint16_t port, const OSCMessage& message)
{
    MainQueue::precondition("OSCSender");
    // An address per send: liblo opens its socket on the first send and binds it to any
    // free local port, and closing it straight after leaves no socket to receive on.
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

} // namespace vantle
