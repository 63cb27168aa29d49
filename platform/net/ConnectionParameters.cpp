#include "platform/net/ConnectionParameters.h"

#include "platform/core/Log.h"

#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace vantle {

namespace {

void set(qintptr descriptor, int level, int option, int value, const char* name)
{
    if (::setsockopt(int(descriptor), level, option, &value, sizeof value) != 0)
        logLine(QStringLiteral("Cannot set socket option %1: %2")
                    .arg(QLatin1String(name), QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

void ConnectionParameters::applyToSocket(qintptr descriptor) const
{
    if (descriptor < 0) return;
    if (keepAliveIdleSeconds > 0) {
        set(descriptor, SOL_SOCKET, SO_KEEPALIVE, 1, "SO_KEEPALIVE");
        set(descriptor, IPPROTO_TCP, TCP_KEEPIDLE, keepAliveIdleSeconds, "TCP_KEEPIDLE");
    }
    // Frames are small and latency matters more than packet count.
    set(descriptor, IPPROTO_TCP, TCP_NODELAY, 1, "TCP_NODELAY");
    if (interactiveVideo) set(descriptor, IPPROTO_IP, IP_TOS, 0x88, "IP_TOS");   // DSCP AF41
    if (unsentLowWatermark > 0) set(descriptor, IPPROTO_TCP, TCP_NOTSENT_LOWAT, unsentLowWatermark, "TCP_NOTSENT_LOWAT");
}

void ConnectionParameters::applyToListener(qintptr descriptor) const
{
    if (descriptor < 0) return;
    // Linux takes the fast-open queue length on a listening socket.
    if (fastOpen) set(descriptor, IPPROTO_TCP, TCP_FASTOPEN, 16, "TCP_FASTOPEN");
    // Sharing the port with another process (SO_REUSEPORT) is only ever asked for here.
    if (reuseLocalEndpoint) set(descriptor, SOL_SOCKET, SO_REUSEPORT, 1, "SO_REUSEPORT");
}

} // namespace vantle
