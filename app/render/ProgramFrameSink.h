// Where the program frame clock delivers each program frame: the virtual camera's sink,
// and whatever else shows the program picture. The clock renders only while the sink
// reports a watcher.
#pragma once

#include "platform/media/PixelBuffer.h"

namespace vantle {

class ProgramFrameSink {
public:
    virtual ~ProgramFrameSink() = default;

    // How many clients read the program picture now; read on the render queue each tick
    // (implementations keep it in an atomic).
    virtual int activeStreamsCount() const = 0;
    // Takes a frame (stamped with its presentation time) on the render queue; nothing
    // draws into it again while the sink holds it.
    virtual void enqueue(PixelBufferRef frame) = 0;
    // The same, for a frame that shows the picture of the frame before it again (the
    // clock had nothing new to compose): a sink that shows the picture need not draw it
    // again.
    virtual void enqueueRepeated(PixelBufferRef frame) { enqueue(std::move(frame)); }
    // Whether a repeat is of any use now: a sink that only shows the picture has it
    // already, and the clock then spends no copy on it.
    virtual bool takesRepeats() const { return true; }
    // The storage the clock's frame copies should use: shared memory lets a sink hand
    // frames to another process without a further copy.
    virtual PixelBuffer::Storage frameStorage() const { return PixelBuffer::Storage::Memory; }
};

} // namespace vantle
