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
    // A peer that stops reading costs at most a few seconds of video: past 4 MiB waiting,
    // frames are left out (commands still go), and a backlog that stays closes the link.
    parameters.unsentLowWatermark = 128 * 1024;
    parameters.sendBacklogLimit = kSendBacklogLimit;
    parameters.sendBacklogGrace = std::chrono::seconds(5);
    parameters.makeFramer = [] { return std::make_unique<VideoProtocol>(); };
    return parameters;
}

} // namespace vantle
