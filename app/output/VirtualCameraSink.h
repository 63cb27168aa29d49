// The application's end of the virtual camera's sink: a connection to the camera helper
// process over its socket, through which program frames travel in shared memory. Frames
// are 1920x1080 BGRA buffers of a shared-memory pool; each buffer's memfd is passed once,
// then every frame is a short announcement naming its buffer, and the buffer comes back
// to the pool when the helper releases it. `enqueue()` never waits: with the helper slow,
// gone or not watched, the frame is dropped and the result says why. Control messages are
// never dropped: what the socket cannot take now waits in an outbox, sent in order as the
// socket drains, and a helper that lets more than kMaxOutbox messages wait is cut off (the
// next helper gets the buffers anew). The connection is kept up by a thread of its own
// that reconnects whenever the helper (re)appears.
#pragma once

#include "app/output/VirtualCameraNotice.h"
#include "camera-extension/protocol/CameraProtocol.h"
#include "platform/core/Json.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/PixelBufferPool.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vantle {

namespace camera {
class CameraSocket;
} // namespace camera

class VirtualCameraSink : public QObject {
    Q_OBJECT
public:
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;
    // The sink advertises a queue of three buffers.
    static constexpr int kQueueSize = 3;
    // Logged when the helper does not start the sink it described.
    static constexpr const char* kSinkStartFailed = "Error: unable to copy queue or find queue pointee or start stream.";
    // Control messages that may wait for the socket; each is at most a packet's payload.
    static constexpr std::size_t kMaxOutbox = 64;

    enum class EnqueueResult {
        Sent,          // announced to the helper
        NotConnected,  // no helper, or its sink is not started
        NoFreeBuffer,  // every buffer is still with the helper: its queue is full
        Busy,          // this very buffer is still with the helper
        WouldBlock,    // the socket is full
        Failed,        // the connection broke while sending
        Unsupported,   // not a BGRA frame
    };

    using Stream = VirtualCameraNotice::Stream;
    using Device = VirtualCameraNotice::Device;
    using Reader = VirtualCameraNotice::Reader;
    struct Counters {
        std::uint64_t sent = 0;
        std::uint64_t published = 0;
        std::uint64_t notConsumed = 0;
        std::uint64_t rejected = 0;
        std::uint64_t dropped = 0;   // never sent (see EnqueueResult)
        std::uint64_t waiting = 0;   // control messages in the outbox now
    };

    // `socketPath` empty: the helper's socket in $XDG_RUNTIME_DIR (or, without one, in a
    // folder private to this user; none at all when that folder is not private).
    explicit VirtualCameraSink(QString socketPath = {}, QObject* parent = nullptr);
    ~VirtualCameraSink() override;

    // Starts connecting (and reconnecting after every loss) until destruction.
    void start();

    // Any thread.
    bool isConnected() const { return connected_.load(); }
    bool isSinkRunning() const { return sinkRunning_.load(); }
    // Readers of the camera's source stream; 0 while not connected.
    int activeStreamsCount() const { return activeStreams_.load(); }
    Counters counters() const;
    std::optional<Device> device() const;
    Json properties() const;             // the helper's last property notice ({} before one)
    std::vector<Reader> readers() const;

    // A free shared-memory frame to render into; enqueuing it then costs no copy.
    // nullptr while every buffer is with the helper.
    PixelBufferRef acquireBuffer();
    // Announces `frame` to the helper. A frame of this sink's pool goes as it is; any
    // other frame is first copied into a free buffer of a pool of its geometry.
    EnqueueResult enqueue(const PixelBufferRef& frame);

    // Writes status properties (a JSON object keyed by four-character code). False when
    // the message will not go: no helper, or one cut off for not reading.
    bool setProperties(const Json& values);

signals:
    // Emitted on the thread this object lives in (the main thread).
    void connectionChanged(bool connected);
    void deviceChanged();
    void propertiesChanged();

private:
    // A buffer the helper has mapped. Pools hand the same buffer out again under a new
    // reference each time, so a buffer is known by its address and its memory (the
    // memfd's inode), never by the reference.
    struct Registration {
        std::uint64_t memory = 0;
        std::uint32_t id = 0;
    };
    // A control message waiting for the socket, with its own copy of the descriptor it passes.
    struct Outgoing {
        camera::Message message;
        int fd = -1;
    };
    // Buffers the helper keeps mapped for us at most; it takes 64 from one client.
    static constexpr std::size_t kMaxRegistrations = 16;

    void run();
    // False when no helper of this user could be connected to; `refused` then says why a
    // server that answered was not trusted.
    bool connectOnce(QString* refused);
    void handle(const camera::Message& message);
    void lost(const QString& why);
    void wake();
    void post(void (VirtualCameraSink::*signal)());
    EnqueueResult dropped(EnqueueResult result, const char* why);
    // Under mutex_. Sends or queues a control message; false when it never will go.
    bool sendLocked(const camera::Message& message, int fd = -1);
    // Sends what waits in the outbox while the socket takes it.
    void flushLocked();
    // Forgets the connection's state (its socket, outbox and buffers).
    void resetLocked();
    std::optional<std::uint32_t> registerLocked(const PixelBufferRef& frame);
    // Logs "Queue fullness " when the frames with the helper fill its queue.
    void reportFullnessLocked();

    const std::string socketPath_;

    mutable std::mutex mutex_;
    std::unique_ptr<camera::CameraSocket> socket_;
    std::deque<Outgoing> outbox_;
    std::string cutOffBecause_;   // why the connection was given up from our side
    std::map<const PixelBuffer*, Registration> registrations_;
    std::map<std::uint32_t, PixelBufferRef> inFlight_;
    std::uint32_t nextBufferId_ = 1;
    std::uint32_t sinkStreamId_ = 0;
    bool sinkStartAwaited_ = false;   // a start was sent and not yet answered
    std::optional<double> reportedFullness_;   // while the queue stays full
    std::optional<Device> device_;
    Json properties_ = Json::object();
    std::vector<Reader> readers_;
    Counters counters_;
    std::optional<EnqueueResult> lastDrop_;   // what the last dropped frame met, until one is sent

    std::mutex poolMutex_;
    std::shared_ptr<PixelBufferPool> pool_;

    std::atomic<bool> connected_{false};
    std::atomic<bool> sinkRunning_{false};
    std::atomic<int> activeStreams_{0};
    std::atomic<bool> stopping_{false};
    int wakeFd_ = -1;
    std::thread thread_;
};

} // namespace vantle
