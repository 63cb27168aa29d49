#include "app/link/ApplicationServiceParameters.h"

#include "app/link/VideoProtocol.h"

namespace vantle {

ConnectionParameters applicationServiceParameters()
{
    ConnectionParameters parameters;
    parameters.keepAliveIdleSeconds = 2;
    parameters.ipv4Only = true;
    parameters.fastOpen = true;
    parameters.interactiveVideo = true;
    parameters.reuseLocalEndpoint = false;
    parameters.maxQueuedBytes = kMaxQueuedBytes;
    parameters.makeFramer = [] { return std::make_unique<VideoProtocol>(); };
    return parameters;
}

} // namespace vantle
