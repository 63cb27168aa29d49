// The sink stream "Vantle.Video.Sink": the queue of frames the application announced,
// at most three deep. The device takes a frame as it arrives while none is on its way to
// the readers, and one per tick of its clock otherwise. It only
// borrows the application's buffers: every frame that leaves the queue, published or
// not, is handed back to its client so the buffer returns to the application's pool.
#pragma once

#include "camera-extension/SharedFrameBuffer.h"
#include "camera-extension/protocol/CameraProtocol.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantle {

class ClientConnection;

class StreamSink {
public:
    static constexpr int kQueueSize = 3;
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;

    struct QueuedFrame {
        std::weak_ptr<ClientConnection> client;
        camera::FrameAnnouncement frame{};
        std::shared_ptr<SharedFrameBuffer> buffer;
    };

    enum class Accepted { Queued, Rejected, Full };

    explicit StreamSink(std::uint32_t streamId) : streamId_(streamId) {}

    std::uint32_t streamId() const { return streamId_; }
    static const char* name() { return "Vantle.Video.Sink"; }

    // Queues a frame that matched its buffer; a frame of another size or format than
    // the sink's one format is rejected with `why`, and a full queue takes nothing.
    Accepted enqueue(QueuedFrame frame, std::string* why);
    // The frame for this tick: the oldest. When the queue no longer drains (a few takes in
    // a row left frames waiting, as when the application and the device tick at one rate
    // after a backlog built up), the frames older than the newest go to `late` instead,
    // to be handed back, so the camera does not stay frames behind for good.
    std::optional<QueuedFrame> takeOldest(std::vector<QueuedFrame>* late = nullptr);
    // Everything still queued (for the client or for everyone), to be handed back.
    std::vector<QueuedFrame> drain(const ClientConnection* client = nullptr);
    int count() const { return int(queue_.size()); }

private:
    std::uint32_t streamId_;
    std::deque<QueuedFrame> queue_;
    int standingTakes_ = 0;   // takes in a row that left frames waiting
};

} // namespace vantle
