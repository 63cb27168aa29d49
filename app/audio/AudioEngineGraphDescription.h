// The text description of the running engine's processing graph that the graph model
// reads: one block per node ("node <id> {<type>, <name>, <maker>}") followed by its input
// ("<-") and output ("->") connections with buses, enabled flag, the node at the other end
// and the connection's format. Node identifiers are the objects' addresses in lower-case
// hexadecimal. Main thread (it reads the controller's channel list).
#pragma once

#include <QString>

namespace vantle {

class VantleAudioController;

class AudioEngineGraphDescription {
public:
    static QString describe(const VantleAudioController& controller);
};

} // namespace vantle
