// The socket options of one kind of link and the framer its connections carry. Both the
// listener and outgoing connections apply them to every socket they make.
#pragma once

#include "platform/net/MessageFramer.h"

#include <QtGlobal>

#include <chrono>

#include <functional>
#include <memory>

namespace vantle {

struct ConnectionParameters {
    // Keep-alive probes start after this many idle seconds; 0 leaves keep-alive off.
    int keepAliveIdleSeconds = 0;
    // IPv4 only: listeners bind 0.0.0.0, connections refuse other addresses.
    bool ipv4Only = false;
    // TCP fast open on listeners (outgoing connections open the usual way: the socket
    // layer connects before an option could be set).
    bool fastOpen = false;
    // Marks packets as interactive video (DSCP AF41) so routers favour their latency.
    bool interactiveVideo = false;
    // Lets other sockets listen on the same port (SO_REUSEPORT); off for every link.
    bool reuseLocalEndpoint = false;
    // At most this many bytes wait unsent in the kernel (TCP_NOTSENT_LOWAT), so that a
    // peer falling behind shows in the connection's own backlog at once; 0 leaves the
    // kernel's buffering as it is.
    int unsentLowWatermark = 0;
    // Bytes written but not yet taken by the peer beyond which messages the framer may
    // drop are left out; 0: no bound. A connection that has not caught up within
    // `sendBacklogGrace` of leaving one out, or whose backlog would grow past four times
    // the bound, is closed.
    qint64 sendBacklogLimit = 0;
    std::chrono::milliseconds sendBacklogGrace{5000};
    // Makes the framer of each new connection.
    std::function<std::unique_ptr<MessageFramer>()> makeFramer;

    // Sets the options on an open socket; a failed option is logged and skipped.
    void applyToSocket(qintptr descriptor) const;
    void applyToListener(qintptr descriptor) const;
};

} // namespace vantle
