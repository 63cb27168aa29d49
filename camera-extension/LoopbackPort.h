// What the loopback output needs of its device node: the descriptor the helper's loop
// watches for the driver's events, the event subscription and queue, and the writes.
// The device node itself in the helper; a stand-in in tests, since no loopback module
// can be loaded there.
#pragma once

#include <linux/videodev2.h>

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace vantle {

class LoopbackPort {
public:
    virtual ~LoopbackPort() = default;

    // Watched on the helper's loop for `eventMask()` (poll events): set when an event of
    // the driver waits to be dequeued.
    virtual int descriptor() const = 0;
    virtual std::uint32_t eventMask() const = 0;
    // VIDIOC_SUBSCRIBE_EVENT; false when the driver does not offer the event.
    virtual bool subscribe(const v4l2_event_subscription& subscription) = 0;
    // VIDIOC_DQEVENT without waiting; false when no event waits.
    virtual bool dequeue(v4l2_event* event) = 0;
    // One whole frame; as write(2).
    virtual ssize_t write(const void* data, std::size_t size) = 0;
};

} // namespace vantle
