/*
 * Holds announced frames in a bounded first-in, first-out queue: enqueue checks and appends,
 * takeOldest hands out the front, and drain pulls frames back out by owner. No message is sent
 * from here, so handing a buffer back is left to the caller.
 */
#include "camera-extension/StreamSink.h"

namespace vantle {

StreamSink::Accepted StreamSink::enqueue(QueuedFrame frame, std::string* why)
{
    const auto& f = frame.frame;
    if (f.format != camera::kFormatBGRA || f.width != kWidth || f.height != kHeight) {
        if (why)
            *why = "frame " + std::to_string(f.width) + "x" + std::to_string(f.height) +
                   " does not match the sink's 1920x1080 BGRA";
        return Accepted::Rejected;
    }
    if (int(queue_.size()) >= kQueueSize) return Accepted::Full;
    queue_.push_back(std::move(frame));
    return Accepted::Queued;
}

std::optional<StreamSink::QueuedFrame> StreamSink::takeOldest(std::vector<QueuedFrame>* late)
{
    constexpr int kStandingTakes = 3;
    if (queue_.empty()) return std::nullopt;
    // When three takes in a row each find 2 frames, the counter goes 1, 2, 3, and the third take
    // moves the older frame to `late` and returns the newer. A take that finds a single frame
    // resets it.
    standingTakes_ = queue_.size() >= 2 ? standingTakes_ + 1 : 0;
    if (late && standingTakes_ >= kStandingTakes) {
        while (queue_.size() > 1) {
            late->push_back(std::move(queue_.front()));
            queue_.pop_front();
        }
        standingTakes_ = 0;
    }
    QueuedFrame frame = std::move(queue_.front());
    queue_.pop_front();
    return frame;
}

std::vector<StreamSink::QueuedFrame> StreamSink::drain(const ClientConnection* client)
{
    std::vector<QueuedFrame> drained;
    for (auto it = queue_.begin(); it != queue_.end();) {
        auto owner = it->client.lock();
        // A frame whose client no longer exists is drained too, whichever client was asked for.
        if (!client || owner.get() == client || !owner) {
            drained.push_back(std::move(*it));
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
    return drained;
}

} // namespace vantle
