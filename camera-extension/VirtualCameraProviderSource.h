// The helper's provider: it owns the PipeWire connection, the device, and the socket at
// which applications connect. Each connection is checked (same user only, by its peer
// credentials), and each message is dispatched to the device; a connection that sends
// something malformed is told nothing more and closed, while the others go on.
#pragma once

#include "camera-extension/ClientConnection.h"
#include "camera-extension/VirtualCameraDeviceSource.h"
#include "camera-extension/protocol/CameraSocket.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct pw_context;
struct pw_core;
struct pw_main_loop;
struct spa_source;

namespace vantle {

class VirtualCameraProviderSource {
public:
    static const char* manufacturer() { return "Oskavel Ltd."; }

    explicit VirtualCameraProviderSource(pw_main_loop* loop,
                                         LoopbackDevice::Opener openLoopback = VirtualCameraDeviceSource::defaultLoopback());
    ~VirtualCameraProviderSource();
    VirtualCameraProviderSource(const VirtualCameraProviderSource&) = delete;
    VirtualCameraProviderSource& operator=(const VirtualCameraProviderSource&) = delete;

    // Connects to PipeWire, publishes the device and listens at `socketPath`.
    bool start(const std::string& socketPath, std::string* error);

    // Socket events (public for the C callbacks).
    void acceptClients();
    void clientReady(std::uint64_t id, std::uint32_t mask);
    void coreError(const std::string& message);

private:
    struct IoToken {
        VirtualCameraProviderSource* self;
        std::uint64_t id;
    };
    struct Client {
        std::shared_ptr<ClientConnection> connection;
        std::unique_ptr<IoToken> token;
        spa_source* source = nullptr;
    };
    void dispatch(const std::shared_ptr<ClientConnection>& client, camera::CameraSocket::Received& received);
    void disconnect(std::uint64_t id, const std::string& reason);
    std::vector<std::shared_ptr<ClientConnection>> connections() const;

    pw_main_loop* mainLoop_;
    LoopbackDevice::Opener openLoopback_;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    struct CoreListener;
    CoreListener* coreListener_;
    std::unique_ptr<VirtualCameraDeviceSource> deviceSource_;
    camera::CameraSocket listener_;
    std::string socketPath_;
    spa_source* listenSource_ = nullptr;
    std::map<std::uint64_t, Client> clients_;
    std::uint64_t nextClientId_ = 1;
};

} // namespace vantle
