/*
 * Copies each frame PipeWire delivers into images this object owns, so that other threads can ask
 * for the latest picture whenever they want. start() hands the session's remote and shown node to
 * the input, whose frames go to State::take() and whose end reason lands in `ended`. The mutex
 * guards `newest` and `ended`, the two fields both sides touch. A newer picture replaces the one
 * before, so a slow consumer misses pictures instead of queueing them.
 */
#include "platform/capture/ScreenCastReader.h"

#include "platform/capture/ScreenCastSession.h"
#include "platform/media/PipeWireVideoInput.h"

#include <cstring>
#include <mutex>

namespace vantle {

struct ScreenCastReader::State {
    std::shared_ptr<ScreenCastSession> session;
    PipeWireVideoInput input;
    mutable std::mutex mutex;
    std::optional<Picture> newest;
    std::optional<QString> ended;

    // PipeWire's thread.
    void take(const PipeWireVideoInput::Frame& frame)
    {
        // The QImage around the frame's pointer bytes only borrows them, hence the copy(). A
        // hidden pointer leaves this image null, which also clears a pointer shown earlier.
        QImage pointer;
        if (frame.pointer.visible && frame.pointer.image)
            pointer = QImage(frame.pointer.image, frame.pointer.width, frame.pointer.height, frame.pointer.width * 4,
                             QImage::Format_ARGB32_Premultiplied)
                          .copy();
        // The pointer is placed in the buffer; the picture starts at the crop.
        const QPoint pointerTopLeft(frame.pointer.x - frame.cropX, frame.pointer.y - frame.cropY);
        // A frame without pixels brings pointer news only: the last picture stays and its pointer
        // moves. Before the first picture there is nothing to attach it to, so it is dropped.
        if (!frame.data) {
            std::lock_guard lock(mutex);
            if (newest) {
                newest->pointer = pointer;
                newest->pointerTopLeft = pointerTopLeft;
            }
            return;
        }
        QImage image(frame.cropWidth, frame.cropHeight, QImage::Format_RGB32);
        if (image.isNull()) return;
        const bool swapped = frame.layout == PipeWireVideoInput::Layout::RGBA || frame.layout == PipeWireVideoInput::Layout::RGBx;
        for (int y = 0; y < frame.cropHeight; ++y) {
            const auto* from = reinterpret_cast<const std::uint32_t*>(frame.data + std::size_t(frame.cropY + y) * frame.bytesPerRow) +
                               frame.cropX;
            auto* to = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            if (swapped) {
                for (int x = 0; x < frame.cropWidth; ++x) {
                    const std::uint32_t p = from[x];
                    // Red and blue trade places and alpha becomes opaque: bytes 11 22 33 44 read
                    // as 0x44332211 on a little-endian machine and become 0xff112233.
                    to[x] = 0xff000000u | ((p & 0xffu) << 16) | (p & 0xff00u) | ((p >> 16) & 0xffu);
                }
            } else {
                // Its alpha byte is made opaque where the frame is made (CaptureStream).
                std::memcpy(to, from, std::size_t(frame.cropWidth) * 4);
            }
        }
        // Locked only once the pixels are copied, so that newest() waits for a move and not for a
        // whole frame.
        std::lock_guard lock(mutex);
        newest = Picture{std::move(image), std::move(pointer), pointerTopLeft};
    }
};

ScreenCastReader::ScreenCastReader(std::shared_ptr<ScreenCastSession> session) : state_(std::make_shared<State>())
{
    state_->session = std::move(session);
}

ScreenCastReader::~ScreenCastReader() { stop(); }

std::optional<QString> ScreenCastReader::start()
{
    // shownStream() takes the last element, so an empty list has to be turned away first.
    if (!state_->session || state_->session->streams().empty()) return QStringLiteral("The desktop shares no stream");
    // The callbacks get a plain pointer: a shared_ptr kept by `input`, itself a member of State,
    // would make State own itself. The destructor stops the input before it lets go of State.
    State* state = state_.get();
    QString error;
    const bool started = state->input.startScreenCast(
        state->session->pipeWireRemote(), state->session->shownStream().nodeId,
        [state](const PipeWireVideoInput::Frame& frame) { state->take(frame); },
        [state](const QString& why) {
            std::lock_guard lock(state->mutex);
            state->ended = why;
        },
        &error);
    if (!started) return error;
    return std::nullopt;
}

void ScreenCastReader::stop() { state_->input.stop(); }

std::optional<ScreenCastReader::Picture> ScreenCastReader::newest() const
{
    std::lock_guard lock(state_->mutex);
    return state_->newest;
}

std::optional<QString> ScreenCastReader::endedWith() const
{
    std::lock_guard lock(state_->mutex);
    return state_->ended;
}

} // namespace vantle
