// The connection parameters of every companion-link and Stream Deck listener and
// connection: keep-alive after 2 s idle, no TLS, IPv4, fast open, interactive-video
// traffic class, no reuse of the local endpoint, at most kMaxQueuedBytes waiting for a
// peer that does not read, and the VideoProtocol framer.
#pragma once

#include "platform/net/ConnectionParameters.h"

namespace vantle {

// Seconds of program feed at its bit rate, and far more than any burst of control
// messages: a peer that lets this much pile up has stopped reading.
inline constexpr qint64 kMaxQueuedBytes = 8 * 1024 * 1024;

ConnectionParameters applicationServiceParameters();

} // namespace vantle
