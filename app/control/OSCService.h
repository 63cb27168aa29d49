// The process-wide OSC input server. Making the shared instance starts it on the
// configured port. The OSC link installs itself as the shared instance; until then a
// stand-in logs that it was asked to serve.
#pragma once

#include "platform/core/SharedService.h"

namespace vantle {

class OSCService : public SharedService<OSCService> {
public:
    virtual ~OSCService() = default;
};

template <>
std::unique_ptr<OSCService> SharedService<OSCService>::makeStandIn();

} // namespace vantle
