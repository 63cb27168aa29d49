// The connection parameters of every companion-link and Stream Deck listener and
// connection: keep-alive after 2 s idle, no TLS, IPv4, fast open, interactive-video
// traffic class, no reuse of the local endpoint, and the VideoProtocol framer.
#pragma once

#include "platform/net/ConnectionParameters.h"

namespace vantle {

ConnectionParameters applicationServiceParameters();

} // namespace vantle
