#pragma once

#include "app/output/VirtualCameraSink.h"
#include "app/render/ProgramFrameSink.h"
#include "platform/media/PixelBuffer.h"

namespace vantle {

// The frame clock's sink: frames go to the camera helper process, drawn by the scene
// renderer straight into shared memory that the helper maps.
class VirtualCameraFrameSink final : public ProgramFrameSink {
public:
    explicit VirtualCameraFrameSink(VirtualCameraSink& sink) : sink_(sink) {}

    int activeStreamsCount() const override { return sink_.activeStreamsCount(); }
    void enqueue(PixelBufferRef frame) override { sink_.enqueue(frame); }
    PixelBuffer::Storage frameStorage() const override { return PixelBuffer::Storage::SharedMemory; }

private:
    VirtualCameraSink& sink_;
};

} // namespace vantle
