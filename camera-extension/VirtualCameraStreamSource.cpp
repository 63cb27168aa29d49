/*
 * Runs one PipeWire output stream as a fixed 1920x1080 camera node and fills its buffers on
 * demand. The constructor creates the stream, connect() offers the format, and PipeWire answers
 * through C callbacks that forward to the object passed as data. Negotiation sets stride_ in
 * paramChanged() and streaming_ in stateChanged(); process() relies on the first, trigger() on the
 * second. Once streaming, a trigger() leads to process(), which pulls a frame from provider_,
 * copies it and reports to done_.
 */
#include "camera-extension/VirtualCameraStreamSource.h"

#include "camera-extension/CameraLog.h"

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <spa/utils/result.h>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace vantle {

// Held on the heap behind a pointer, so the header needs no SPA types; the hook must keep its
// address while it is linked to the stream.
struct VirtualCameraStreamSource::Listener {
    spa_hook hook{};
};

namespace {

// The returned pod lies in the builder's memory, so the caller's buffer must outlive the call that
// uses it. In the choice the first BGRA is the default and the other two are the alternatives;
// BGRx has the same byte layout, so process() copies both alike.
const spa_pod* buildFormat(spa_pod_builder* b, int fps)
{
    const spa_rectangle size = SPA_RECTANGLE(VirtualCameraStreamSource::kWidth, VirtualCameraStreamSource::kHeight);
    const spa_fraction rate = SPA_FRACTION(std::uint32_t(fps), 1);
    return static_cast<const spa_pod*>(spa_pod_builder_add_object(
        b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(3, SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_BGRx),
        SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size), SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&rate)));
}

void onState(void* data, pw_stream_state, pw_stream_state state, const char* error)
{
    static_cast<VirtualCameraStreamSource*>(data)->stateChanged(int(state), error);
}

void onParam(void* data, uint32_t id, const spa_pod* param)
{
    static_cast<VirtualCameraStreamSource*>(data)->paramChanged(id, param);
}

void onProcess(void* data)
{
    static_cast<VirtualCameraStreamSource*>(data)->process();
}

const pw_stream_events streamEvents = [] {
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = onState;
    events.param_changed = onParam;
    events.process = onProcess;
    return events;
}();

std::uint64_t monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint64_t(now.tv_sec) * 1000000000ull + std::uint64_t(now.tv_nsec);
}

} // namespace

VirtualCameraStreamSource::VirtualCameraStreamSource(pw_core* core, int fps, FrameProvider provider, FrameDone done)
    : listener_(new Listener), fps_(fps), provider_(std::move(provider)), done_(std::move(done))
{
    // pw_stream_new takes ownership of props, so they are not freed here.
    pw_properties* props = pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_MEDIA_ROLE, "Camera",
                                             PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                             PW_KEY_NODE_NAME, nodeName(), PW_KEY_NODE_DESCRIPTION, "Vantle",
                                             PW_KEY_NODE_NICK, "Vantle", PW_KEY_MEDIA_NAME, name(), nullptr);
    stream_ = pw_stream_new(core, name(), props);
    if (stream_) pw_stream_add_listener(stream_, &listener_->hook, &streamEvents, this);
}

VirtualCameraStreamSource::~VirtualCameraStreamSource()
{
    if (stream_) {
        // Unhooked before the destroy, which would otherwise report its state changes to an object
        // already being torn down.
        spa_hook_remove(&listener_->hook);
        pw_stream_destroy(stream_);
    }
    delete listener_;
}

bool VirtualCameraStreamSource::connect(std::string* error)
{
    if (!stream_) {
        if (error) *error = "cannot create the PipeWire stream";
        return false;
    }
    std::uint8_t buffer[1024];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    const spa_pod* params[1] = {buildFormat(&b, fps_)};
    // DRIVER makes this node start the graph cycles itself, which is what trigger() depends on.
    // MAP_BUFFERS has PipeWire map the memory, so process() finds a usable pointer in
    // datas[0].data.
    const int result = pw_stream_connect(stream_, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                                         pw_stream_flags(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
    if (result < 0) {
        if (error) *error = spa_strerror(result);
        return false;
    }
    return true;
}

void VirtualCameraStreamSource::setFrameRate(int fps)
{
    // Stored even without a stream; a call before connect() changes the rate connect() will offer.
    fps_ = fps;
    if (!stream_) return;
    std::uint8_t buffer[1024];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    const spa_pod* params[1] = {buildFormat(&b, fps_)};
    pw_stream_update_params(stream_, params, 1);
}

void VirtualCameraStreamSource::trigger()
{
    if (stream_ && streaming_) pw_stream_trigger_process(stream_);
}

std::uint32_t VirtualCameraStreamSource::nodeId() const
{
    return stream_ ? pw_stream_get_node_id(stream_) : PW_ID_ANY;
}

void VirtualCameraStreamSource::stateChanged(int state, const char* error)
{
    streaming_ = state == PW_STREAM_STATE_STREAMING;
    if (state == PW_STREAM_STATE_ERROR) cameraLog(std::string("Vantle Kestrune Stream failed: ") + (error ? error : ""));
    // The node id is known once the stream is paused. The callback runs again on each change
    // between paused and streaming, so its receiver must accept the same id repeatedly.
    if ((state == PW_STREAM_STATE_PAUSED || state == PW_STREAM_STATE_STREAMING) && onNodeId) onNodeId(nodeId());
}

void VirtualCameraStreamSource::paramChanged(std::uint32_t id, const spa_pod* param)
{
    // A null param means the format was cleared; stride_ then keeps its last value until a new
    // format arrives.
    if (id != SPA_PARAM_Format || !param) return;
    spa_video_info_raw info{};
    if (spa_format_video_raw_parse(param, &info) < 0) return;
    // Four bytes per pixel, rounded up to 16: a width of 1920 gives 7680, already a multiple, and
    // a size of 7680 * 1080 = 8294400 bytes.
    stride_ = SPA_ROUND_UP_N(int(info.size.width) * 4, 16);
    const int size = stride_ * int(info.size.height);

    std::uint8_t buffer[1024];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    const spa_pod* params[2];
    // Answers the format with the buffers wanted: four by default, two to eight accepted, each one
    // block of memfd or plain memory. The header meta requested below is where process() writes
    // the timestamp.
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers, SPA_POD_CHOICE_RANGE_Int(4, 2, 8),
        SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1), SPA_PARAM_BUFFERS_size, SPA_POD_Int(size), SPA_PARAM_BUFFERS_stride,
        SPA_POD_Int(stride_), SPA_PARAM_BUFFERS_dataType,
        SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
    params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
        SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
    pw_stream_update_params(stream_, params, 2);
}

void VirtualCameraStreamSource::process()
{
    const std::uint64_t stamp = monotonicNs();
    const Frame frame = provider_ ? provider_(stamp) : Frame{};
    // Returns before a buffer is dequeued, so there is none to give back, and done_ is not called
    // because no frame was handed over.
    if (!frame.data) return;
    auto skipped = [&] {
        if (done_) done_(nullptr, 0, stamp);
    };
    pw_buffer* b = pw_stream_dequeue_buffer(stream_);
    if (!b) return skipped();   // the readers hold every buffer
    spa_buffer* buf = b->buffer;
    spa_data& d = buf->datas[0];
    const int stride = stride_;
    const int rowBytes = kWidth * 4;
    const std::size_t need = std::size_t(stride) * kHeight;
    // An unmapped or too small buffer still has to be queued again, or the pool would lose it for
    // good; size 0 marks it as empty.
    if (!d.data || d.maxsize < need) {
        d.chunk->size = 0;
        pw_stream_queue_buffer(stream_, b);
        return skipped();
    }
    auto* out = static_cast<std::uint8_t*>(d.data);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(out + std::size_t(y) * stride, frame.data + std::size_t(y) * frame.bytesPerRow, rowBytes);
    // Called while the buffer is still ours: after the queue call below a reader may be using it.
    // Drawing here changes only this copy, not the provider's frame.
    if (done_) done_(out, stride, stamp);
    d.chunk->offset = 0;
    d.chunk->size = std::uint32_t(need);
    d.chunk->stride = stride;
    if (auto* header = static_cast<spa_meta_header*>(spa_buffer_find_meta_data(buf, SPA_META_Header, sizeof(spa_meta_header)))) {
        header->pts = std::int64_t(stamp);
        header->flags = 0;
        // Counts only frames sent with a header, so skipped frames leave no gap in seq; a reader
        // sees them only as a jump in pts.
        header->seq = sequence_++;
        header->dts_offset = 0;
    }
    pw_stream_queue_buffer(stream_, b);
}

} // namespace vantle
