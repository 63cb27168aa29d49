// The catalogue of device frames drawn around a wired phone or tablet screen. The video
// sources install the real catalogue as the shared instance; until then a stand-in logs
// each request.
#pragma once

#include "platform/core/SharedService.h"

namespace vantle {

class AppleDeviceFrames : public SharedService<AppleDeviceFrames> {
public:
    virtual ~AppleDeviceFrames() = default;

    // Loads the public frame listing in the background while the catalogue is empty;
    // nothing once it is filled.
    virtual void loadRemoteFramesIfNeeded() = 0;
};

template <>
std::unique_ptr<AppleDeviceFrames> SharedService<AppleDeviceFrames>::makeStandIn();

} // namespace vantle
