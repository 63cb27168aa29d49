// The video both ways between the drawing-app client and the drawing app. Towards the
// app: once it asks (`startStream`), the program frames offered to `encode` are
// compressed (H.264 when the request's body is "prefer-h264", HEVC otherwise) and sent,
// the parameter sets first and right before a key frame, frames only after them. From the
// app: its parameter sets and HEVC frames are decoded and every picture handed on.
//
// Threads: startStream, stopStream, configureDecoder, decodeFrame and dropAll on the
// client's thread "NW In"; encode from any thread (the render queue); the hooks are
// called from the codec's queues, never after the link is destroyed.
#pragma once

#include "app/link/VideoMessageType.h"
#include "platform/media/PixelBuffer.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace vantle {

class KeyFrameGate;
class VideoStreamDecoder;
class VideoStreamEncoder;

class DraftoraVideoLink {
public:
    struct Hooks {
        // Runs work on "NW In".
        std::function<void(std::function<void()> work)> post;
        // On "NW In": writes one message to the connection; false when it cannot.
        std::function<bool(VideoMessageType type, const QByteArray& body)> send;
        // Each new encoder and decoder, for the status views.
        std::function<void(std::shared_ptr<VideoStreamEncoder>)> encoderMade;
        std::function<void(std::shared_ptr<VideoStreamDecoder>)> decoderMade;
        std::function<void(const QString& text, const QColor& color)> log;
        std::function<void(PixelBufferRef drawing)> drawingDecoded;
        // Told by the connection of frames it left out; asked before each frame is sent.
        std::shared_ptr<KeyFrameGate> videoGate;
    };
    static constexpr int width = 1920;
    static constexpr int height = 1080;

    explicit DraftoraVideoLink(Hooks hooks);
    ~DraftoraVideoLink();

    void startStream(const QByteArray& requestBody);
    void stopStream();
    // False (and nothing encoded) while the app has not asked for the picture.
    bool encode(const PixelBufferRef& frame);

    void configureDecoder(const QByteArray& parameterSetBody);
    void decodeFrame(const QByteArray& body);

    // The connection ended: no more encoding or decoding until asked again.
    void dropAll();

    bool isStreaming() const;
    // Whether the outgoing stream prefers H.264 (none while not streaming).
    bool streamsH264() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace vantle
