// The catalogue of device frames drawn around a wired phone or tablet screen. The video
// sources install the real catalogue as the shared instance; until then a stand-in logs
// each request.
#pragma once

namespace vantle {

class AppleDeviceFrames {
public:
    virtual ~AppleDeviceFrames() = default;

    // Loads the public frame listing in the background while the catalogue is empty;
    // nothing once it is filled.
    virtual void loadRemoteFramesIfNeeded() = 0;

    static AppleDeviceFrames& shared();
    // The caller keeps `frames` alive while installed; nullptr restores the stand-in.
    static void install(AppleDeviceFrames* frames);
};

} // namespace vantle
