// The names of the link's message kinds, for the log lines of both ends of the Stream
// Deck link.
#pragma once

#include "app/link/VideoMessageType.h"

#include <QString>

namespace vantle {

QString messageKindName(VideoMessageType kind);   // "handshake", "control", ...

} // namespace vantle
