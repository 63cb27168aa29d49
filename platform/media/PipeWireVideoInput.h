// Reads the frames of one PipeWire video source node (a camera, another program's
// virtual camera) as packed 32-bit RGB. Frames are handed to the callback on PipeWire's
// thread and are only valid during the call: copy what must outlive it.
#pragma once

#include "platform/media/PipeWireConnection.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace vantle {

class PipeWireVideoInput {
public:
    enum class Layout { BGRA, BGRx, RGBA, RGBx };
    struct Frame {
        const std::uint8_t* data = nullptr;
        int bytesPerRow = 0;
        int width = 0;
        int height = 0;
        Layout layout = Layout::BGRA;
        std::int64_t arrivalNs = 0;   // CLOCK_MONOTONIC
    };
    using Handler = std::function<void(const Frame& frame)>;

    PipeWireVideoInput();
    ~PipeWireVideoInput();
    PipeWireVideoInput(const PipeWireVideoInput&) = delete;
    PipeWireVideoInput& operator=(const PipeWireVideoInput&) = delete;

    // Links to the node with `nodeSerial`; false with `error` filled when the stream
    // cannot be made. Frames arrive once the format is agreed.
    bool start(std::uint64_t nodeSerial, Handler handler, QString* error);
    void stop();

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
};

} // namespace vantle
