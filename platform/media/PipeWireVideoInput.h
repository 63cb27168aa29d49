// Reads the frames of one PipeWire video source node (a camera, another program's
// virtual camera, a screen cast the desktop's portal granted) as packed 32-bit RGB.
// Frames are handed to the callback on PipeWire's thread and are only valid during the
// call: copy what must outlive it.
//
// A screen cast is read on a remote the portal opened, from the node it named. Its
// producer decides the size (a new format may come at any time), may crop the buffer
// (only the crop is the picture), may send the pointer as metadata and may send buffers
// that carry nothing but the pointer; corrupted buffers are skipped, and of the buffers
// waiting only the newest is read.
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
    // The pointer a screen cast sends beside its pictures.
    struct Pointer {
        bool visible = false;
        int x = 0, y = 0;                // the image's top left in the frame
        // BGRA, premultiplied, width * 4 bytes a row; nothing until the first image came.
        const std::uint8_t* image = nullptr;
        int width = 0, height = 0;
    };
    struct Frame {
        const std::uint8_t* data = nullptr;   // nothing for a buffer that moved the pointer only
        int bytesPerRow = 0;
        int width = 0;
        int height = 0;
        Layout layout = Layout::BGRA;
        std::int64_t arrivalNs = 0;   // CLOCK_MONOTONIC
        // The part of the buffer that is the picture (screen casts); the whole buffer
        // when the producer says nothing.
        int cropX = 0, cropY = 0, cropWidth = 0, cropHeight = 0;
        Pointer pointer;
    };
    using Handler = std::function<void(const Frame& frame)>;
    // Once, on PipeWire's thread, when the stream failed or the node went away.
    using EndHandler = std::function<void(const QString& error)>;

    PipeWireVideoInput();
    ~PipeWireVideoInput();
    PipeWireVideoInput(const PipeWireVideoInput&) = delete;
    PipeWireVideoInput& operator=(const PipeWireVideoInput&) = delete;

    // Links to the node with `nodeSerial`; false with `error` filled when the stream
    // cannot be made. Frames arrive once the format is agreed.
    bool start(std::uint64_t nodeSerial, Handler handler, QString* error);
    // Reads the screen cast node `nodeId` on the remote `remoteFd` (which stays the
    // caller's), offering shared-memory buffers only. Frames without data carry a pointer
    // move.
    bool startScreenCast(int remoteFd, std::uint32_t nodeId, Handler handler, EndHandler ended, QString* error);
    void stop();

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
};

} // namespace vantle
