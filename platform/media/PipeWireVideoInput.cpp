#include "platform/media/PipeWireVideoInput.h"

#include "platform/media/PipeWireInputStream.h"

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <algorithm>
#include <optional>

namespace vantle {

namespace {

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

} // namespace

struct PipeWireVideoInput::Stream {
    PipeWireInputStream input;
    Handler handler;
    // Written and read on PipeWire's thread only.
    std::optional<Frame> format;

    // The loop stops before the handler goes.
    ~Stream() { input.close(); }

    static void onParamChanged(void* data, std::uint32_t id, const spa_pod* param)
    {
        auto* self = static_cast<Stream*>(data);
        if (id != SPA_PARAM_Format || !param) return;
        spa_video_info_raw info{};
        std::uint32_t type = 0, subtype = 0;
        if (spa_format_parse(param, &type, &subtype) < 0 || type != SPA_MEDIA_TYPE_video ||
            subtype != SPA_MEDIA_SUBTYPE_raw || spa_format_video_raw_parse(param, &info) < 0) {
            self->format.reset();
            return;
        }
        const auto layout = layoutOf(info.format);
        if (!layout) {
            self->format.reset();
            return;
        }
        Frame frame;
        frame.width = int(info.size.width);
        frame.height = int(info.size.height);
        frame.layout = *layout;
        self->format = frame;
    }

    static void onProcess(void* data)
    {
        auto* self = static_cast<Stream*>(data);
        pw_buffer* buffer = pw_stream_dequeue_buffer(self->input.stream());
        if (!buffer) return;
        const spa_buffer* b = buffer->buffer;
        if (self->format && b && b->n_datas > 0 && b->datas[0].data && b->datas[0].chunk) {
            const spa_data& d = b->datas[0];
            Frame frame = *self->format;
            frame.bytesPerRow = d.chunk->stride > 0 ? d.chunk->stride : frame.width * 4;
            const std::size_t offset = std::min<std::size_t>(d.chunk->offset, d.maxsize);
            const std::size_t available = std::min<std::size_t>(d.chunk->size, d.maxsize - offset);
            // A short or oddly laid out buffer is dropped rather than read past its end.
            if (frame.bytesPerRow >= frame.width * 4 &&
                available >= std::size_t(frame.bytesPerRow) * std::size_t(frame.height - 1) + std::size_t(frame.width) * 4) {
                frame.data = static_cast<const std::uint8_t*>(d.data) + offset;
                frame.arrivalNs = PipeWireConnection::monotonicNs();
                self->handler(frame);
            }
        }
        pw_stream_queue_buffer(self->input.stream(), buffer);
    }
};

PipeWireVideoInput::PipeWireVideoInput() = default;
PipeWireVideoInput::~PipeWireVideoInput() { stop(); }

bool PipeWireVideoInput::start(std::uint64_t nodeSerial, Handler handler, QString* error)
{
    stop();
    auto stream = std::make_unique<Stream>();
    stream->handler = std::move(handler);
    static const pw_stream_events events = [] {
        pw_stream_events e{};
        e.version = PW_VERSION_STREAM_EVENTS;
        e.param_changed = &Stream::onParamChanged;
        e.process = &Stream::onProcess;
        return e;
    }();

    std::uint8_t buffer[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
    spa_rectangle defaultSize = SPA_RECTANGLE(1920, 1080), minSize = SPA_RECTANGLE(2, 2), maxSize = SPA_RECTANGLE(8192, 8192);
    spa_fraction defaultRate = SPA_FRACTION(30, 1), minRate = SPA_FRACTION(0, 1), maxRate = SPA_FRACTION(240, 1);
    const spa_pod* params[1] = {static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_BGRx,
                               SPA_VIDEO_FORMAT_RGBA, SPA_VIDEO_FORMAT_RGBx),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defaultSize, &minSize, &maxSize),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&defaultRate, &minRate, &maxRate)))};
    const PipeWireInputStream::Target target{"vantle-video-input", "Vantle Kestrune recording video", "Video", "Camera",
                                             nodeSerial};
    if (!stream->input.open(target, events, stream.get(), params, 1, error)) return false;
    stream_ = std::move(stream);
    return true;
}

void PipeWireVideoInput::stop() { stream_.reset(); }

} // namespace vantle
