// The one virtual camera device "Vantle": its two streams (the PipeWire source first,
// the sink second, each with a fresh id whenever the streams are rebuilt), the sink's
// pacing clock, and the five status properties it exchanges with the application.
// Everything runs on the helper's one PipeWire loop, so nothing here is locked.
#pragma once

#include "camera-extension/LoopbackDevice.h"
#include "camera-extension/NodeConsumers.h"
#include "camera-extension/StreamSink.h"
#include "camera-extension/VirtualCameraStreamSource.h"
#include "camera-extension/protocol/CameraProtocol.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct pw_core;
struct pw_loop;
struct spa_source;

namespace vantle {

class ClientConnection;

class VirtualCameraDeviceSource {
public:
    using ClientList = std::function<std::vector<std::shared_ptr<ClientConnection>>()>;

    static const char* name() { return "Vantle"; }
    static const char* model() { return "Vantle Model"; }
    static const char* deviceID() { return "E6690F0C-B369-4C7F-AE90-F4BA7666CC83"; }

    // `openLoopback` finds the optional V4L2 output (none: the camera is a PipeWire node only).
    VirtualCameraDeviceSource(pw_loop* loop, pw_core* core, ClientList clients,
                              LoopbackDevice::Opener openLoopback = defaultLoopback());
    static LoopbackDevice::Opener defaultLoopback();
    ~VirtualCameraDeviceSource();
    VirtualCameraDeviceSource(const VirtualCameraDeviceSource&) = delete;
    VirtualCameraDeviceSource& operator=(const VirtualCameraDeviceSource&) = delete;

    bool start(std::string* error);

    // A client connected (it is then sent the device and the properties) or went away.
    void clientConnected(const std::shared_ptr<ClientConnection>& client);
    void clientDisconnected(ClientConnection& client);

    void startSink(const std::shared_ptr<ClientConnection>& client, std::uint32_t sinkStreamId);
    void stopSink(ClientConnection& client, std::uint32_t sinkStreamId);
    void frame(const std::shared_ptr<ClientConnection>& client, const camera::FrameAnnouncement& frame);
    // A property write: a JSON object keyed by four-character code; only 'dbng' and
    // 'fpsi' take effect, anything else (or any other value type) is ignored.
    void setProperties(std::string_view json);

    camera::Message deviceMessage() const;
    camera::Message propertiesMessage() const;

    int fps() const { return fps_; }
    bool debugging() const { return debugging_; }

    // The sink clock's tick and the loopback driver's events (public for the C callbacks).
    void consumeSinkFrame();
    void loopbackEvent(std::uint32_t mask);

private:
    void addStreams();
    void restartStreams();
    void notifyCustomProperties();
    void broadcast(const camera::Message& message);
    void consumersChanged();
    void stopStreamingSink();
    void armSinkTimer();
    void release(const StreamSink::QueuedFrame& frame, camera::ReleaseReason reason);
    void releasePending(camera::ReleaseReason reason);
    bool feedLoopback(const std::uint8_t* bgra, int bytesPerRow);
    void publishPendingToLoopback();
    VirtualCameraStreamSource::Frame provideFrame();
    void frameDone(std::uint8_t* pixels, int bytesPerRow, std::uint64_t stampNs);

    pw_loop* loop_;
    pw_core* core_;
    ClientList clients_;

    std::unique_ptr<VirtualCameraStreamSource> streamSource_;
    std::uint32_t sourceStreamId_ = 0;
    std::uint32_t streamingSourceCounter_ = 0;
    std::unique_ptr<StreamSink> streamSink_;
    std::uint32_t streamingSinkCounter_ = 0;
    spa_source* sinkTimer_ = nullptr;
    bool sinkTimerArmed_ = false;
    std::optional<StreamSink::QueuedFrame> pendingFrame_;   // taken at a tick, sent in the next cycle

    LoopbackDevice::Opener openLoopback_;
    std::unique_ptr<LoopbackDevice> loopback_;   // the optional V4L2 output beside the node
    spa_source* loopbackEvents_ = nullptr;       // its driver's reader announcements
    std::unique_ptr<NodeConsumers> consumers_;
    std::vector<NodeConsumers::Consumer> readers_;
    std::uint64_t announcedSerial_ = 0;
    std::int64_t clientCountCache_ = 0;
    std::set<std::int32_t> clientProcessIdsCache_;
    std::int32_t fps_ = 30;
    bool debugging_ = false;
};

} // namespace vantle
