// The connection parameters of every companion-link and Stream Deck listener and
// connection: keep-alive after 2 s idle, no TLS, IPv4, fast open, interactive-video
// traffic class, no reuse of the local endpoint, a bounded backlog for a peer that falls
// behind or stops reading, and the VideoProtocol framer.
#pragma once

#include "platform/net/ConnectionParameters.h"

namespace vantle {

// Past this many bytes waiting for the peer, video frames are left out (commands still go):
// seconds of program feed at its bit rate.
inline constexpr qint64 kSendBacklogLimit = 4 * 1024 * 1024;
// Far more than any burst of control messages: a peer that lets this much pile up has
// stopped reading, and the connection is closed.
inline constexpr qint64 kMaxQueuedBytes = 4 * kSendBacklogLimit;

ConnectionParameters applicationServiceParameters();

} // namespace vantle
