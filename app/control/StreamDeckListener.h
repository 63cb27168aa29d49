// The process-wide listener that the Stream Deck plug-in connects to. Making the shared
// instance starts it (outside preview hosts). The Stream Deck link installs itself as the
// shared instance; until then a stand-in logs that it was asked to listen.
#pragma once

#include "platform/core/SharedService.h"

namespace vantle {

class StreamDeckListener : public SharedService<StreamDeckListener> {
public:
    virtual ~StreamDeckListener() = default;
};

template <>
std::unique_ptr<StreamDeckListener> SharedService<StreamDeckListener>::makeStandIn();

} // namespace vantle
