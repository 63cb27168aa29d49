/*
 * Offers a PipeWire node four packed 32-bit RGB layouts and turns the buffers that arrive into
 * frames for a callback. Starting builds a Stream, stores the callbacks in it and then opens its
 * input; from there PipeWire's events drive the work. A usable format must come first, since it
 * sets the template a frame is copied from, and buffers before it are dropped. The process event
 * then takes a buffer, checks it, calls the handler and gives the buffer back.
 */
#include "platform/media/PipeWireVideoInput.h"

#include "platform/media/PipeWireInputStream.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace vantle {

namespace {

// Mirrors the formats offered in openStream: one added there needs a case here, or onParamChanged
// treats it as unusable. Pointer images go through it too.
std::optional<PipeWireVideoInput::Layout> layoutOf(std::uint32_t format)
{
    switch (format) {
    case SPA_VIDEO_FORMAT_BGRA: return PipeWireVideoInput::Layout::BGRA;
    case SPA_VIDEO_FORMAT_BGRx: return PipeWireVideoInput::Layout::BGRx;
    case SPA_VIDEO_FORMAT_RGBA: return PipeWireVideoInput::Layout::RGBA;
    case SPA_VIDEO_FORMAT_RGBx: return PipeWireVideoInput::Layout::RGBx;
    default: return std::nullopt;
    }
}

// The pointer images a producer may send: 64 x 64 by default, up to 1024 x 1024.
constexpr std::size_t pointerMetaSize(int side)
{
    // Two headers, then the pixels at 4 bytes each: a side of 64 adds 64 * 64 * 4 = 16384 bytes.
    return sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap) + std::size_t(side) * std::size_t(side) * 4;
}

} // namespace

// Its address is the `data` of the events, so it stays at one place on the heap; moving the
// unique_ptr that owns it does not move it.
struct PipeWireVideoInput::Stream {
    // Declared first and so destroyed last, after the state the events use; hence the explicit
    // close in the destructor.
    PipeWireInputStream input;
    Handler handler;
    EndHandler ended;
    // Set before the stream opens, because the events read it without a lock.
    bool screenCast = false;
    // Written and read on PipeWire's thread only.
    std::optional<Frame> format;
    bool endReported = false;
    // The pointer as the newest metadata left it; its image comes only when it changes.
    Pointer pointer;
    std::vector<std::uint8_t> pointerImage;
    // Kept because an update without an image still needs them to place the old one.
    int hotspotX = 0, hotspotY = 0;

    // The loop stops before the handler goes.
    ~Stream() { input.close(); }

    void end(const QString& error)
    {
        // The flag lets one report through when a failure is followed by a disconnect. A stream
        // begun with start() has no end handler and reports nothing.
        if (endReported || !ended) return;
        endReported = true;
        ended(error);
    }

    // Shared memory only, and the metadata a screen cast carries.
    void askForScreenCastBuffers()
    {
        // The pods are built in this stack buffer and params points into it, so they must be
        // handed over before the function returns.
        std::uint8_t buffer[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
        const spa_pod* params[4];
        // The data types are a bit mask, one bit per type. DMA-BUF is left out because handle()
        // reads pixels through a plain pointer.
        params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
            SPA_POD_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
        params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
            SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
        params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoCrop),
            SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_region))));
        // A range lets the producer choose its image size; the upper end matches the 1024 limit in
        // readPointer.
        params[3] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Cursor),
            SPA_PARAM_META_size,
            SPA_POD_CHOICE_RANGE_Int(int(pointerMetaSize(64)), int(pointerMetaSize(1)), int(pointerMetaSize(1024)))));
        pw_stream_update_params(input.stream(), params, 4);
    }

    static void onStateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error)
    {
        auto* self = static_cast<Stream*>(data);
        if (state == PW_STREAM_STATE_ERROR)
            self->end(QStringLiteral("The stream failed: ") + QString::fromUtf8(error ? error : "unknown error"));
        else if (state == PW_STREAM_STATE_UNCONNECTED)
            self->end(QStringLiteral("The stream was disconnected"));
    }

    static void onParamChanged(void* data, std::uint32_t id, const spa_pod* param)
    {
        auto* self = static_cast<Stream*>(data);
        if (id != SPA_PARAM_Format || !param) return;
        spa_video_info_raw info{};
        std::uint32_t type = 0, subtype = 0;
        if (spa_format_parse(param, &type, &subtype) < 0 || type != SPA_MEDIA_TYPE_video ||
            subtype != SPA_MEDIA_SUBTYPE_raw || spa_format_video_raw_parse(param, &info) < 0) {
            // Without the template handle() drops buffers, so pixels of an unreadable format do
            // not go out under the old size and layout.
            self->format.reset();
            return;
        }
        const auto layout = layoutOf(info.format);
        // A height of zero would also make the `height - 1` in handle() negative.
        if (!layout || info.size.width == 0 || info.size.height == 0) {
            self->format.reset();
            return;
        }
        Frame frame;
        frame.width = int(info.size.width);
        frame.height = int(info.size.height);
        frame.layout = *layout;
        self->format = frame;
        if (self->screenCast) self->askForScreenCastBuffers();
    }

    // The pointer metadata of `b`, kept for the frames after it.
    void readPointer(const spa_buffer* b)
    {
        const auto* cursor =
            static_cast<const spa_meta_cursor*>(spa_buffer_find_meta_data(b, SPA_META_Cursor, sizeof(spa_meta_cursor)));
        // No pointer metadata means no news: the last known pointer stays with the frames.
        if (!cursor) return;
        // Id 0 means no pointer to show. The image is kept, so a later update with a position
        // alone can show it again.
        if (cursor->id == 0) {
            pointer.visible = false;
            return;
        }
        const spa_meta* meta = spa_buffer_find_meta(b, SPA_META_Cursor);
        // An offset of 0 means no new image; the old image and hotspot stay, and the position
        // below is still taken.
        if (cursor->bitmap_offset >= sizeof(spa_meta_cursor) &&
            std::size_t(cursor->bitmap_offset) + sizeof(spa_meta_bitmap) <= meta->size) {
            const auto* bitmap = SPA_PTROFF(cursor, cursor->bitmap_offset, const spa_meta_bitmap);
            const auto imageLayout = layoutOf(bitmap->format);
            const std::uint64_t w = bitmap->size.width, h = bitmap->size.height;
            const std::uint64_t stride = bitmap->stride > 0 ? std::uint64_t(bitmap->stride) : w * 4;
            const std::uint64_t start = std::uint64_t(cursor->bitmap_offset) + bitmap->offset;
            // Computed in 64 bits so that the producer's numbers cannot wrap the sum. The last row
            // needs w * 4 bytes, not a whole stride: 64 x 64 with a stride of 256 needs 256 * 63 +
            // 256 = 16384 bytes from `start`.
            if (imageLayout && w > 0 && h > 0 && w <= 1024 && h <= 1024 && stride >= w * 4 &&
                start + stride * (h - 1) + w * 4 <= meta->size) {
                const auto* pixels = reinterpret_cast<const std::uint8_t*>(cursor) + start;
                pointerImage.resize(std::size_t(w * h * 4));
                // The image goes out as BGRA whatever came in: red and blue change places for the
                // RGB orders, and layouts without alpha get 255.
                const bool swapped = *imageLayout == Layout::RGBA || *imageLayout == Layout::RGBx;
                const bool opaque = *imageLayout == Layout::BGRx || *imageLayout == Layout::RGBx;
                for (std::uint64_t y = 0; y < h; ++y) {
                    const std::uint8_t* from = pixels + y * stride;
                    std::uint8_t* to = pointerImage.data() + y * w * 4;
                    for (std::uint64_t x = 0; x < w; ++x, from += 4, to += 4) {
                        const std::uint8_t a = opaque ? 255 : from[3];
                        to[0] = swapped ? from[2] : from[0];
                        to[1] = from[1];
                        to[2] = swapped ? from[0] : from[2];
                        to[3] = a;
                    }
                }
                pointer.width = int(w);
                pointer.height = int(h);
                hotspotX = cursor->hotspot.x;
                hotspotY = cursor->hotspot.y;
            }
        }
        // Set again at each update, since the resize may have moved the pixels. Until a first
        // image is accepted the pointer stays hidden.
        pointer.image = pointerImage.empty() ? nullptr : pointerImage.data();
        pointer.visible = pointer.image != nullptr;
        // The position is that of the hotspot: 100 with a hotspot of 4 puts the image's left edge
        // at 96.
        pointer.x = cursor->position.x - hotspotX;
        pointer.y = cursor->position.y - hotspotY;
    }

    void handle(const spa_buffer* b)
    {
        if (!format || !b || b->n_datas == 0) return;
        if (screenCast) {
            const auto* header =
                static_cast<const spa_meta_header*>(spa_buffer_find_meta_data(b, SPA_META_Header, sizeof(spa_meta_header)));
            // Leaves before readPointer, so the pointer data of a corrupted buffer is ignored too.
            if (header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED)) return;
            readPointer(b);
        }
        const spa_data& d = b->datas[0];
        Frame frame = *format;
        frame.pointer = pointer;
        frame.arrivalNs = PipeWireConnection::monotonicNs();
        // `data` is still null here, which is how the handler tells. A camera's empty buffer goes
        // on and fails the size check instead.
        if (screenCast && (!d.chunk || d.chunk->size == 0)) {
            // Only the pointer moved: the picture stays what it was.
            handler(frame);
            return;
        }
        if (!d.data || !d.chunk) return;
        frame.bytesPerRow = d.chunk->stride > 0 ? d.chunk->stride : frame.width * 4;
        // Clamped first, so that the subtraction in the next line cannot go below zero and wrap.
        const std::size_t offset = std::min<std::size_t>(d.chunk->offset, d.maxsize);
        // For 1920 x 1080 with a stride of 8192 the check below asks for 8192 * 1079 + 7680 =
        // 8846848 bytes, as the last row may come without its padding.
        const std::size_t available = std::min<std::size_t>(d.chunk->size, d.maxsize - offset);
        // A short or oddly laid out buffer is dropped rather than read past its end.
        if (frame.bytesPerRow < frame.width * 4 ||
            available < std::size_t(frame.bytesPerRow) * std::size_t(frame.height - 1) + std::size_t(frame.width) * 4)
            return;
        frame.data = static_cast<const std::uint8_t*>(d.data) + offset;
        frame.cropWidth = frame.width;
        frame.cropHeight = frame.height;
        if (screenCast) {
            const auto* crop =
                static_cast<const spa_meta_region*>(spa_buffer_find_meta_data(b, SPA_META_VideoCrop, sizeof(spa_meta_region)));
            if (crop && spa_meta_region_is_valid(crop)) {
                // In a frame 1920 wide, a crop at x 1800 that is 200 wide becomes 120 wide. The
                // 64-bit type holds the unsigned sizes without a change of sign.
                const std::int64_t x = std::clamp<std::int64_t>(crop->region.position.x, 0, frame.width);
                const std::int64_t y = std::clamp<std::int64_t>(crop->region.position.y, 0, frame.height);
                const std::int64_t w = std::min<std::int64_t>(crop->region.size.width, frame.width - x);
                const std::int64_t h = std::min<std::int64_t>(crop->region.size.height, frame.height - y);
                // When nothing of the crop is left inside the frame, the whole buffer stays the
                // picture.
                if (w > 0 && h > 0) {
                    frame.cropX = int(x);
                    frame.cropY = int(y);
                    frame.cropWidth = int(w);
                    frame.cropHeight = int(h);
                }
            }
        }
        handler(frame);
    }

    static const pw_stream_events& events()
    {
        // One table serves all streams, since `data` tells them apart; it is static because it
        // must live as long as the stream that listens with it.
        static const pw_stream_events events = [] {
            pw_stream_events e{};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.state_changed = &onStateChanged;
            e.param_changed = &onParamChanged;
            e.process = &onProcess;
            return e;
        }();
        return events;
    }

    static void onProcess(void* data)
    {
        auto* self = static_cast<Stream*>(data);
        pw_stream* stream = self->input.stream();
        pw_buffer* buffer = pw_stream_dequeue_buffer(stream);
        if (!buffer) return;
        // Of the buffers waiting, the newest is the picture; the others go back unread.
        if (self->screenCast) {
            // With A, B and C waiting, A and B go back and C is handled.
            while (pw_buffer* newer = pw_stream_dequeue_buffer(stream)) {
                pw_stream_queue_buffer(stream, buffer);
                buffer = newer;
            }
        }
        // The handler reads the buffer's own memory during this call, so the buffer may go back
        // only afterwards. handle() has several early returns; queueing here covers them all.
        self->handle(buffer->buffer);
        pw_stream_queue_buffer(stream, buffer);
    }
};

PipeWireVideoInput::PipeWireVideoInput() = default;
PipeWireVideoInput::~PipeWireVideoInput() { stop(); }

namespace {

bool openStream(PipeWireInputStream& input, const PipeWireInputStream::Target& target, void* data, QString* error,
                const pw_stream_events& events)
{
    std::uint8_t buffer[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
    spa_rectangle defaultSize = SPA_RECTANGLE(1920, 1080), minSize = SPA_RECTANGLE(1, 1), maxSize = SPA_RECTANGLE(8192, 8192);
    // The minimum of 0/1 admits sources with a variable rate.
    spa_fraction defaultRate = SPA_FRACTION(30, 1), minRate = SPA_FRACTION(0, 1), maxRate = SPA_FRACTION(360, 1);
    // No modifier property: producers read that as shared memory only.
    const spa_pod* params[1] = {static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_BGRx,
                               SPA_VIDEO_FORMAT_RGBA, SPA_VIDEO_FORMAT_RGBx),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defaultSize, &minSize, &maxSize),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&defaultRate, &minRate, &maxRate)))};
    // The pods lie in the local buffer, which therefore has to outlive this call. The 5 in the
    // format choice counts the default, BGRA, which is listed again as the first alternative.
    return input.open(target, events, data, params, 1, error);
}

} // namespace

bool PipeWireVideoInput::start(std::uint64_t nodeSerial, Handler handler, QString* error)
{
    stop();
    auto stream = std::make_unique<Stream>();
    // In place before the open, because events may run as soon as it returns, even before stream_
    // is set.
    stream->handler = std::move(handler);
    const PipeWireInputStream::Target target{"vantle-video-input", "Vantle Kestrune recording video", "Video", "Camera",
                                             nodeSerial};
    // On failure the local pointer destroys the Stream, and stream_ stays empty after the stop()
    // above.
    if (!openStream(stream->input, target, stream.get(), error, Stream::events())) return false;
    stream_ = std::move(stream);
    return true;
}

bool PipeWireVideoInput::startScreenCast(int remoteFd, std::uint32_t nodeId, Handler handler, EndHandler ended,
                                         QString* error)
{
    stop();
    auto stream = std::make_unique<Stream>();
    stream->handler = std::move(handler);
    stream->ended = std::move(ended);
    stream->screenCast = true;
    // The serial is left at 0, since the remote and the node id name the source instead.
    PipeWireInputStream::Target target{"vantle-screen-cast", "Vantle Kestrune screen cast", "Video", "Screen", 0};
    target.remoteFd = remoteFd;
    target.nodeId = nodeId;
    if (!openStream(stream->input, target, stream.get(), error, Stream::events())) return false;
    stream_ = std::move(stream);
    return true;
}

// Destroying the Stream closes its input first, so no handler runs after this returns. Not for use
// inside a handler: it would destroy the function being run. Without a stream it does nothing.
void PipeWireVideoInput::stop() { stream_.reset(); }

} // namespace vantle
