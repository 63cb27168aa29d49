// The process-wide listener that the Stream Deck plug-in connects to. Making the shared
// instance starts it (outside preview hosts). The Stream Deck link installs itself as the
// shared instance; until then a stand-in logs that it was asked to listen.
#pragma once

namespace vantle {

class StreamDeckListener {
public:
    virtual ~StreamDeckListener() = default;

    static StreamDeckListener& shared();
    // The caller keeps `listener` alive while installed; nullptr restores the stand-in.
    static void install(StreamDeckListener* listener);
};

} // namespace vantle
