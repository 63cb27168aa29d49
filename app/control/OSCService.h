// The process-wide OSC command server. The program installs the real server at start-up
// (OSCCommandServer); until then a stand-in logs that it was asked to serve.
#pragma once

#include "platform/core/SharedService.h"

namespace vantle {

class OSCService : public SharedService<OSCService> {
public:
    virtual ~OSCService() = default;

    // Listens anew on the port the "osc-server-port" setting names now; the settings
    // window calls it to apply a changed port.
    virtual void startServer() = 0;
};

template <>
std::unique_ptr<OSCService> SharedService<OSCService>::makeStandIn();

} // namespace vantle
