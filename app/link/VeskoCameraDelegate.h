// What a connected webcam-app camera tells the server that made it: that the device has
// named itself (main thread), and that its connection has ended (the camera's own
// connection thread). The server outlives its cameras' connections.
#pragma once

namespace vantle {

class VeskoNetworkCamera;

class VeskoCameraDelegate {
public:
    virtual ~VeskoCameraDelegate() = default;

    virtual void cameraDidBecomeAvailable(VeskoNetworkCamera& camera) = 0;
    virtual void cameraDidDisconnect(VeskoNetworkCamera& camera) = 0;
};

} // namespace vantle
