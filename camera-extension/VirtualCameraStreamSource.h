// The source stream "Vantle Kestrune Stream": a PipeWire Video/Source node that any
// PipeWire client can read (GStreamer, browsers through the camera portal, OBS). It
// drives its own graph: each published frame triggers one graph cycle, in which the
// frame is copied into the reader's buffer and stamped with the monotonic clock.
#pragma once

#include "camera-extension/protocol/CameraProtocol.h"

#include <cstdint>
#include <functional>
#include <string>

struct pw_core;
struct pw_stream;
struct spa_pod;

namespace vantle {

class VirtualCameraStreamSource {
public:
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;
    static const char* name() { return "Vantle Kestrune Stream"; }
    static const char* nodeName() { return camera::kStreamNodeName; }

    struct Frame {
        const std::uint8_t* data = nullptr;
        int bytesPerRow = 0;
    };
    // Asked, inside a graph cycle, for the frame to send now; a frame without data
    // sends nothing. `stamp` is the time the frame goes out with.
    using FrameProvider = std::function<Frame(std::uint64_t stampNs)>;
    // After each frame the provider gave: with the copy about to go out (so the device
    // can draw its overlay), or with nullptr when no reader buffer was free for it.
    using FrameDone = std::function<void(std::uint8_t* pixels, int bytesPerRow, std::uint64_t stampNs)>;

    VirtualCameraStreamSource(pw_core* core, int fps, FrameProvider provider, FrameDone done);
    ~VirtualCameraStreamSource();
    VirtualCameraStreamSource(const VirtualCameraStreamSource&) = delete;
    VirtualCameraStreamSource& operator=(const VirtualCameraStreamSource&) = delete;

    bool connect(std::string* error);
    // Offers the new rate; readers renegotiate and keep the node.
    void setFrameRate(int fps);
    // Asks for one graph cycle, in which the frame provider is asked for a frame.
    void trigger();

    std::uint32_t nodeId() const;
    bool isStreaming() const { return streaming_; }
    std::function<void(std::uint32_t nodeId)> onNodeId;

    // PipeWire events (public for the C callbacks).
    void stateChanged(int state, const char* error);
    void paramChanged(std::uint32_t id, const spa_pod* param);
    void process();

private:
    void updateFormat();

    pw_stream* stream_ = nullptr;
    struct Listener;
    Listener* listener_;
    int fps_;
    FrameProvider provider_;
    FrameDone done_;
    bool streaming_ = false;
    int stride_ = kWidth * 4;
    std::uint64_t sequence_ = 0;
};

} // namespace vantle
