/*
 * Finds cameras among PipeWire's nodes and captures frames from a chosen one. The backend keeps
 * one connection for watching: it binds video source nodes, judges their properties and reports
 * cameras through `added` and `removed` on PipeWire's thread. A capture session opens a connection
 * of its own, offers a ladder of formats, remembers the one agreed on and wraps each arriving
 * buffer as a frame. Other threads take the loop lock before they touch streams or registries, and
 * release it before closing a connection, because closing waits for the loop's thread to end.
 */
#include "platform/media/PipeWireCameraBackend.h"

#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/media/CameraMode.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/PipeWireContextShutdown.h"

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <spa/utils/dict.h>

#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace vantle {

namespace {

// Sessions and the backend may get here from different threads; whichever comes first initializes
// the library before any loop is made.
void ensurePipeWireInitialized()
{
    static std::once_flag once;
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

// A missing dictionary or key gives an empty string, so callers can compare without checking
// first.
QString dictValue(const spa_dict* props, const char* key)
{
    const char* value = props ? spa_dict_lookup(props, key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

// Covers the raw formats `enumFormat` offers. The two lists belong together: a format added only
// there could be agreed on and then refused in `onParamChanged`.
std::optional<CapturedFrame::Format> frameFormat(std::uint32_t videoFormat)
{
    switch (videoFormat) {
    case SPA_VIDEO_FORMAT_BGRx: return CapturedFrame::Format::BGRx;
    case SPA_VIDEO_FORMAT_BGRA: return CapturedFrame::Format::BGRA;
    case SPA_VIDEO_FORMAT_RGBx: return CapturedFrame::Format::RGBx;
    case SPA_VIDEO_FORMAT_RGBA: return CapturedFrame::Format::RGBA;
    case SPA_VIDEO_FORMAT_YUY2: return CapturedFrame::Format::YUY2;
    case SPA_VIDEO_FORMAT_UYVY: return CapturedFrame::Format::UYVY;
    case SPA_VIDEO_FORMAT_NV12: return CapturedFrame::Format::NV12;
    case SPA_VIDEO_FORMAT_I420: return CapturedFrame::Format::I420;
    default: return std::nullopt;
    }
}

// Frames are stamped on arrival, in nanoseconds: 12 s and 5 ns become 12000000005 over 1000000000.
// The monotonic clock does not jump when the wall clock is set.
MediaTime monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return MediaTime{std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec, 1'000'000'000, MediaTime::Valid, 0};
}

// The loop, context and core of one connection to the daemon, on a thread of its own.
struct Connection {
    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;

    // On failure it leaves behind what was already made; the callers then run `close`, which
    // clears it up.
    bool open(const char* threadName)
    {
        ensurePipeWireInitialized();
        loop = pw_thread_loop_new(threadName, nullptr);
        if (!loop) return false;
        context = pw_context_new(pw_thread_loop_get_loop(loop), nullptr, 0);
        if (!context) return false;
        if (pw_thread_loop_start(loop) != 0) return false;
        // The loop's thread is already running, so connecting needs the lock.
        pw_thread_loop_lock(loop);
        core = pw_context_connect(context, nullptr, 0);
        pw_thread_loop_unlock(loop);
        return core != nullptr;
    }
    void close()
    {
        // Stopping waits for the loop's thread, so the caller must not hold the lock. With the
        // thread gone, the core, the context and the loop are taken down in that order, each
        // before what it depends on.
        if (loop) pw_thread_loop_stop(loop);
        if (core) pw_core_disconnect(core);
        PipeWireContextShutdown::destroy(context);
        if (loop) pw_thread_loop_destroy(loop);
        core = nullptr;
        context = nullptr;
        // A null `loop` is what the session and the backend's destructor read as not connected.
        loop = nullptr;
    }
};

// Streams one camera. Its callbacks receive a raw `this`, so the stream has to be gone before the
// object is; the destructor sees to that by calling `stopRunning`.
class PipeWireCaptureSession final : public CaptureSession {
public:
    explicit PipeWireCaptureSession(CaptureDevice device) : device_(std::move(device)) {}
    ~PipeWireCaptureSession() override { stopRunning(); }

    bool startRunning() override
    {
        std::lock_guard guard(controlMutex_);
        // Already started: success, without a second report.
        if (connection_.loop) return true;
        if (!connection_.open("CaptureDeviceStream Thread")) {
            connection_.close();
            report(State::failed, QStringLiteral("no PipeWire daemon to connect to"));
            return false;
        }
        // Holding the lock keeps callbacks out until the stream and registry pointers are set.
        pw_thread_loop_lock(connection_.loop);
        const bool started = connectStream();
        pw_thread_loop_unlock(connection_.loop);
        if (!started) {
            connection_.close();
            report(State::failed, QStringLiteral("cannot open the PipeWire stream of ") + device_.localizedName);
            return false;
        }
        report(State::running);
        return true;
    }

    // Must not be called from a PipeWire callback, since closing the connection waits for the
    // thread that runs them.
    void stopRunning() override
    {
        std::lock_guard guard(controlMutex_);
        if (!connection_.loop) return;
        pw_thread_loop_lock(connection_.loop);
        // Holding the loop lock means no process callback is running; none follows once
        // the stream is gone.
        stopping_ = true;
        // The listener goes first, so the state change caused by disconnecting is not taken for a
        // lost camera.
        if (stream_) {
            spa_hook_remove(&streamListener_);
            pw_stream_disconnect(stream_);
            pw_stream_destroy(stream_);
            stream_ = nullptr;
        }
        // The registry is a proxy on the core, so it has to go while the core still exists.
        if (registry_) {
            spa_hook_remove(&registryListener_);
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry_));
            registry_ = nullptr;
        }
        // Released before closing: the loop's thread needs the lock to finish, and closing waits
        // for that thread.
        pw_thread_loop_unlock(connection_.loop);
        connection_.close();
        stopping_ = false;
        // A session that was already reported as disconnected keeps that state.
        if (state() == State::running) report(State::stopped);
    }

private:
    // Expects the loop lock to be held. True means only that the connection was requested; the
    // format arrives later in `onParamChanged`, and until then buffers are ignored.
    bool connectStream()
    {
        // The don't-reconnect property keeps the session manager from moving the stream to another
        // camera when this one goes.
        pw_properties* props = pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                 PW_KEY_MEDIA_ROLE, "Camera", PW_KEY_NODE_DONT_RECONNECT, "true",
                                                 nullptr);
        // Aims at the serial because PipeWire reuses node ids but not serials.
        pw_properties_setf(props, PW_KEY_TARGET_OBJECT, "%llu", static_cast<unsigned long long>(device_.nodeSerial));
        // The stream takes ownership of the properties even when it cannot be made, so they are
        // not freed here.
        stream_ = pw_stream_new(connection_.core, "Vantle Kestrune camera", props);
        if (!stream_) return false;
        static const pw_stream_events streamEvents = [] {
            pw_stream_events events{};
            events.version = PW_VERSION_STREAM_EVENTS;
            events.state_changed = &PipeWireCaptureSession::onStateChanged;
            events.param_changed = &PipeWireCaptureSession::onParamChanged;
            events.process = &PipeWireCaptureSession::onProcess;
            return events;
        }();
        pw_stream_add_listener(stream_, &streamListener_, &streamEvents, this);

        // Notice the node leaving even when the session manager keeps the stream around.
        registry_ = pw_core_get_registry(connection_.core, PW_VERSION_REGISTRY, 0);
        static const pw_registry_events registryEvents = [] {
            pw_registry_events events{};
            events.version = PW_VERSION_REGISTRY_EVENTS;
            events.global_remove = &PipeWireCaptureSession::onGlobalRemove;
            return events;
        }();
        pw_registry_add_listener(registry_, &registryListener_, &registryEvents, this);

        // All six format descriptions are built in this buffer and `params` points into it, so it
        // has to last until the connect call returns.
        std::uint8_t buffer[4096];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
        // The ladder of CameraMode, as formats in order of preference: PipeWire takes the
        // first one of ours that the camera's formats meet.
        const spa_pod* params[6];
        std::uint32_t count = 0;
        // Raw comes before JPEG within a rung, but a better rung beats the raw preference: a
        // camera that reaches full motion only with JPEG is taken as JPEG, ahead of its slower raw
        // modes. A new rung needs two more places in `params`.
        for (const Rung rung : {Rung::wantedSizeFullMotion, Rung::fullMotion, Rung::anything})
            for (const bool compressed : {false, true}) params[count++] = enumFormat(builder, rung, compressed);
        // Autoconnect has the session manager link the stream to its target. Mapping the buffers
        // fills in the `data` pointers that `handle` reads.
        const int result = pw_stream_connect(
            stream_, PW_DIRECTION_INPUT, PW_ID_ANY,
            static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), params, count);
        return result == 0;
    }

    // From strictest to loosest: the wanted size at full motion, any size at full motion, then any
    // size at any rate.
    enum class Rung { wantedSizeFullMotion, fullMotion, anything };

    // Builds one format offer in the caller's buffer. The first rung fixes the size; the others
    // accept 1 x 1 up to 8192 x 8192 and name the wanted size as the preferred value.
    static const spa_pod* enumFormat(spa_pod_builder& builder, Rung rung, bool compressed)
    {
        spa_rectangle wantedSize = SPA_RECTANGLE(CameraMode::wantedWidth, CameraMode::wantedHeight),
                      minSize = SPA_RECTANGLE(1, 1), maxSize = SPA_RECTANGLE(8192, 8192);
        spa_fraction wantedRate = SPA_FRACTION(std::uint32_t(CameraMode::wantedRate), 1),
                     fullMotion = SPA_FRACTION(std::uint32_t(CameraMode::fullMotionRate), 1),
                     noRate = SPA_FRACTION(0, 1), maxRate = SPA_FRACTION(240, 1);
        spa_pod_frame frame;
        spa_pod_builder_push_object(&builder, &frame, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
        spa_pod_builder_add(&builder, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
                            SPA_POD_Id(compressed ? SPA_MEDIA_SUBTYPE_mjpg : SPA_MEDIA_SUBTYPE_raw), 0);
        // The 9 counts the default plus the eight choices, which is why BGRx stands twice; it has
        // to change with the list. JPEG offers carry no pixel format.
        if (!compressed)
            spa_pod_builder_add(&builder, SPA_FORMAT_VIDEO_format,
                                SPA_POD_CHOICE_ENUM_Id(9, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                                                       SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBx,
                                                       SPA_VIDEO_FORMAT_RGBA, SPA_VIDEO_FORMAT_YUY2,
                                                       SPA_VIDEO_FORMAT_UYVY, SPA_VIDEO_FORMAT_NV12,
                                                       SPA_VIDEO_FORMAT_I420),
                                0);
        if (rung == Rung::wantedSizeFullMotion)
            spa_pod_builder_add(&builder, SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&wantedSize), 0);
        else
            spa_pod_builder_add(&builder, SPA_FORMAT_VIDEO_size,
                                SPA_POD_CHOICE_RANGE_Rectangle(&wantedSize, &minSize, &maxSize), 0);
        // Prefers the wanted rate and accepts up to 240 frames a second. Only the last rung lowers
        // the minimum to 0/1, which also admits cameras that declare a variable rate.
        spa_pod_builder_add(&builder, SPA_FORMAT_VIDEO_framerate,
                            SPA_POD_CHOICE_RANGE_Fraction(&wantedRate, rung == Rung::anything ? &noRate : &fullMotion,
                                                          &maxRate),
                            0);
        return static_cast<const spa_pod*>(spa_pod_builder_pop(&builder, &frame));
    }

    // A JPEG's size varies with what the camera sees; buffers sized for a quiet picture
    // cut busy ones short. Ask for room for the worst a camera sends (two bytes a pixel).
    void askForRoomForJpegs(int width, int height)
    {
        // For 1920 x 1080 this is 4,147,200 + 65,536 = 4,212,736 bytes. The product is taken in 64
        // bits and capped at 64 MiB, a cap that 8192 x 8192 would reach.
        const int room = int(std::min<std::int64_t>(std::int64_t(width) * height * 2 + 65536, 64 << 20));
        std::uint8_t buffer[512];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
        // The size is both the preferred value and the minimum, so the other side may give larger
        // buffers but not smaller ones. Four buffers are preferred, two to sixteen accepted.
        const spa_pod* params[1] = {static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
            SPA_POD_CHOICE_RANGE_Int(4, 2, 16), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1), SPA_PARAM_BUFFERS_size,
            SPA_POD_CHOICE_RANGE_Int(room, room, INT32_MAX)))};
        pw_stream_update_params(stream_, params, 1);
    }

    // One unplugged camera can show up both as a removed node and as a stream change; only the
    // first is reported. Clearing the format makes `handle` ignore buffers that still arrive.
    void lost(const QString& message)
    {
        if (stopping_ || state() == State::disconnected) return;
        format_.reset();
        report(State::disconnected, message);
    }

    // The states in between, such as connecting, paused and streaming, need no action.
    static void onStateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error)
    {
        auto* self = static_cast<PipeWireCaptureSession*>(data);
        if (state == PW_STREAM_STATE_ERROR)
            self->lost(QStringLiteral("camera stream failed: ") + QString::fromUtf8(error ? error : "unknown error"));
        else if (state == PW_STREAM_STATE_UNCONNECTED)
            self->lost(QStringLiteral("camera stream disconnected"));
    }

    static void onGlobalRemove(void* data, std::uint32_t id)
    {
        auto* self = static_cast<PipeWireCaptureSession*>(data);
        // Removals of all kinds of objects arrive here, so the id is compared with this camera's
        // node.
        if (id == self->device_.nodeId) self->lost(QStringLiteral("camera removed"));
    }

    static void onParamChanged(void* data, std::uint32_t id, const spa_pod* param)
    {
        auto* self = static_cast<PipeWireCaptureSession*>(data);
        // Other parameters, and a null one, leave the remembered format alone.
        if (id != SPA_PARAM_Format || !param) return;
        std::uint32_t mediaType = 0, mediaSubtype = 0;
        if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video) return;
        if (mediaSubtype == SPA_MEDIA_SUBTYPE_mjpg) {
            spa_video_info_mjpg info{};
            if (spa_format_video_mjpg_parse(param, &info) < 0) return;
            self->format_ = Negotiated{CapturedFrame::Format::MJPEG, int(info.size.width), int(info.size.height)};
            // Done here because the picture size, and with it the room needed, is known only once
            // the format is agreed on.
            self->askForRoomForJpegs(int(info.size.width), int(info.size.height));
            logLine(QStringLiteral("Camera %1 sends MJPEG at %2 x %3")
                        .arg(logExcerpt(self->device_.localizedName))
                        .arg(info.size.width)
                        .arg(info.size.height));
            return;
        }
        if (mediaSubtype != SPA_MEDIA_SUBTYPE_raw) return;
        spa_video_info_raw info{};
        if (spa_format_video_raw_parse(param, &info) < 0) return;
        const auto format = frameFormat(info.format);
        if (!format) {
            // With no format remembered, `handle` drops the buffers that follow.
            self->format_.reset();
            logLine(QStringLiteral("Camera %1 offers no format we can read").arg(logExcerpt(self->device_.localizedName)));
            return;
        }
        self->format_ = Negotiated{*format, int(info.size.width), int(info.size.height)};
    }

    static void onProcess(void* data)
    {
        auto* self = static_cast<PipeWireCaptureSession*>(data);
        pw_buffer* buffer = pw_stream_dequeue_buffer(self->stream_);
        if (!buffer) return;
        // The frame's planes point straight into this buffer's memory, so the buffer is handed
        // back only after `handle` has returned.
        self->handle(buffer->buffer);
        pw_stream_queue_buffer(self->stream_, buffer);
    }

    // Describes a buffer as a frame without copying pixels. Three layouts are told apart: one
    // compressed block, a block for each plane, and a single block holding all planes in a row. A
    // buffer that does not fit its layout is dropped.
    void handle(const spa_buffer* buffer)
    {
        if (!format_ || !buffer || buffer->n_datas == 0) return;
        CapturedFrame frame;
        frame.format = format_->format;
        frame.width = format_->width;
        frame.height = format_->height;
        frame.presentationTime = monotonicNow();
        const int planes = CapturedFrame::planeCountFor(frame.format);
        if (CapturedFrame::isCompressed(frame.format)) {
            // The JPEG's own byte count; the decoder finds its size and its faults.
            const spa_data& d = buffer->datas[0];
            // An offset beyond the block would make the unsigned subtraction below wrap to a huge
            // size.
            if (!d.data || !d.chunk || d.chunk->offset > d.maxsize) return;
            frame.planes[0] = {static_cast<const std::uint8_t*>(d.data) + d.chunk->offset, 0,
                               std::min<std::size_t>(d.chunk->size, d.maxsize - d.chunk->offset)};
        } else if (int(buffer->n_datas) >= planes) {
            // Each plane brings its own offset and stride; blocks beyond the planes needed are
            // ignored.
            for (int p = 0; p < planes; ++p) {
                const spa_data& d = buffer->datas[p];
                if (!d.data || !d.chunk || d.chunk->offset > d.maxsize) return;
                frame.planes[std::size_t(p)] = {static_cast<const std::uint8_t*>(d.data) + d.chunk->offset,
                                                d.chunk->stride,
                                                std::min<std::size_t>(d.chunk->size, d.maxsize - d.chunk->offset)};
            }
        } else {
            // All planes in one block, each following the previous one without padding.
            const spa_data& d = buffer->datas[0];
            if (!d.data || !d.chunk || d.chunk->offset > d.maxsize) return;
            const auto* base = static_cast<const std::uint8_t*>(d.data) + d.chunk->offset;
            const std::size_t size = std::min<std::size_t>(d.chunk->size, d.maxsize - d.chunk->offset);
            const int stride = d.chunk->stride;
            // For I420 at 640 x 480 with a stride of 640, luma takes 307,200 bytes, U starts there
            // with rows of 320 bytes, and V starts 76,800 bytes later at 384,000.
            const std::size_t lumaSize = std::size_t(stride) * std::size_t(frame.height);
            // Rounded up, since an odd last luma row still has colour: 1081 rows have 541 colour
            // rows.
            const std::size_t chromaRows = std::size_t((frame.height + 1) / 2);
            frame.planes[0] = {base, stride, size};
            // A block that ends with the luma leaves the colour plane unset instead of pointing it
            // past the data.
            if (frame.format == CapturedFrame::Format::NV12 && size > lumaSize) {
                frame.planes[1] = {base + lumaSize, stride, size - lumaSize};
            } else if (frame.format == CapturedFrame::Format::I420 && size > lumaSize) {
                const int chromaStride = stride / 2;
                const std::size_t uSize = std::size_t(chromaStride) * chromaRows;
                // The size runs to the end of the block, so it takes in the V plane as well.
                frame.planes[1] = {base + lumaSize, chromaStride, size - lumaSize};
                if (size > lumaSize + uSize)
                    frame.planes[2] = {base + lumaSize + uSize, chromaStride, size - lumaSize - uSize};
            }
        }
        // Devices that leave the stride open are tightly packed.
        if (frame.planes[0].bytesPerRow == 0 && planes == 1 && !CapturedFrame::isCompressed(frame.format))
            frame.planes[0].bytesPerRow =
                (frame.format == CapturedFrame::Format::YUY2 || frame.format == CapturedFrame::Format::UYVY)
                    ? (frame.width + 1) / 2 * 4 : frame.width * 4;
        // Checked last because the stride may only just have been filled in. YUY2 and UYVY store
        // pixels in pairs of four bytes, so a row of 641 pixels takes 321 pairs, or 1284 bytes.
        if (!frame.isValid()) return;
        deliver(frame);
    }

    // The agreed format and size, kept because `handle` takes them from here and not from the
    // buffers.
    struct Negotiated {
        CapturedFrame::Format format;
        int width;
        int height;
    };

    const CaptureDevice device_;
    // Makes starting and stopping take turns. A callback must not take it: `stopRunning` holds it
    // while waiting for the callback thread to end.
    std::mutex controlMutex_;
    Connection connection_;
    pw_stream* stream_ = nullptr;
    spa_hook streamListener_{};
    pw_registry* registry_ = nullptr;
    spa_hook registryListener_{};
    std::optional<Negotiated> format_;   // PipeWire's thread only
    // Set under the loop lock and read by callbacks, which run with that lock held; cleared only
    // after the loop's thread has ended.
    bool stopping_ = false;
};

// Whether a video source node is a camera: one that says so (media.role "Camera", as
// PipeWire's camera monitors and virtual cameras mark theirs) or the node of a capture
// device. Screen casts and other programs' video outputs are video sources too, and none
// of these.
bool isCamera(const spa_dict* props)
{
    if (dictValue(props, PW_KEY_MEDIA_ROLE) == QLatin1String("Camera")) return true;
    // A node without the camera role is judged by its device API, then by the prefix of its object
    // path.
    const QString api = dictValue(props, PW_KEY_DEVICE_API);
    if (api == QLatin1String("v4l2") || api == QLatin1String("libcamera")) return true;
    const QString objectPath = dictValue(props, PW_KEY_OBJECT_PATH);
    return objectPath.startsWith(QLatin1String("v4l2:")) || objectPath.startsWith(QLatin1String("libcamera:"));
}

CaptureDevice cameraDevice(std::uint32_t id, const spa_dict* props)
{
    CaptureDevice device;
    device.backend = CaptureDevice::Backend::pipeWire;
    device.nodeId = id;
    // A missing serial becomes 0, which `openSession` refuses.
    device.nodeSerial = dictValue(props, PW_KEY_OBJECT_SERIAL).toULongLong();
    const QString nodeName = dictValue(props, PW_KEY_NODE_NAME);
    device.uniqueID = CaptureDevice::pipeWireUniqueID(nodeName, id);
    device.localizedName = dictValue(props, PW_KEY_NODE_DESCRIPTION);
    // The name shown falls back from the description to the nickname to the node's name.
    if (device.localizedName.isEmpty()) device.localizedName = dictValue(props, PW_KEY_NODE_NICK);
    if (device.localizedName.isEmpty()) device.localizedName = nodeName;
    const QString objectPath = dictValue(props, PW_KEY_OBJECT_PATH);
    // Cuts off the five characters of the prefix: "v4l2:/dev/video0" becomes "/dev/video0".
    if (objectPath.startsWith(QLatin1String("v4l2:"))) device.devicePath = objectPath.mid(5);
    return device;
}

} // namespace

// Keeps the backend's view of the video sources. Its callbacks run on PipeWire's thread, and the
// backend's destructor takes the loop lock before it touches the same data.
struct PipeWireCameraBackend::Monitor {
    // A video source node, bound to read all its properties (the registry gives only a
    // few, and not the device API); listed once they show it is a camera.
    struct Node {
        // The way back from a node callback, which receives only the Node, to the callbacks and
        // the map.
        Monitor* monitor = nullptr;
        std::uint32_t id = 0;
        pw_proxy* proxy = nullptr;
        spa_hook listener{};
        // True while the node has been reported through `added`, so that `removed` goes out only
        // for nodes the receiver was told about.
        bool listed = false;
    };

    Added added;
    Removed removed;
    Connection connection;
    pw_registry* registry = nullptr;
    spa_hook registryListener{};
    std::map<std::uint32_t, std::unique_ptr<Node>> nodes;   // PipeWire's thread only

    static void onGlobal(void* data, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t,
                         const spa_dict* props)
    {
        auto* self = static_cast<Monitor*>(data);
        if (std::string_view(type) != PW_TYPE_INTERFACE_Node) return;
        if (dictValue(props, PW_KEY_MEDIA_CLASS) != QLatin1String("Video/Source")) return;
        // Binding makes PipeWire send the node's full information, which arrives in `onNodeInfo`;
        // nothing is reported before that.
        auto* proxy = static_cast<pw_proxy*>(pw_registry_bind(self->registry, id, type, PW_VERSION_NODE, 0));
        if (!proxy) return;
        auto node = std::make_unique<Node>();
        node->monitor = self;
        node->id = id;
        node->proxy = proxy;
        static const pw_node_events nodeEvents = [] {
            pw_node_events events{};
            events.version = PW_VERSION_NODE_EVENTS;
            events.info = &Monitor::onNodeInfo;
            return events;
        }();
        // The listener keeps the Node's address. Moving the unique_ptr into the map does not
        // change it.
        pw_node_add_listener(reinterpret_cast<pw_node*>(proxy), &node->listener, &nodeEvents, node.get());
        // Should the id still be in the map, the old entry's hook and proxy have to be released
        // before it is overwritten.
        self->release(id);
        self->nodes[id] = std::move(node);
    }

    // The node's properties, at first and whenever they change: it is listed while they
    // say camera.
    static void onNodeInfo(void* data, const pw_node_info* info)
    {
        auto* node = static_cast<Node*>(data);
        // Information also arrives for changes of state or ports; only a change of properties can
        // alter the verdict.
        if (!info || !(info->change_mask & PW_NODE_CHANGE_MASK_PROPS)) return;
        Monitor& self = *node->monitor;
        const bool camera = isCamera(info->props);
        // `added` is called again whenever a listed camera's properties change, so the receiver
        // has to expect an id it already knows.
        if (camera && self.added) self.added(cameraDevice(node->id, info->props));
        else if (!camera && node->listed && self.removed) self.removed(node->id);
        node->listed = camera;
    }

    static void onGlobalRemove(void* data, std::uint32_t id)
    {
        auto* self = static_cast<Monitor*>(data);
        if (!self->nodes.count(id)) return;
        // Read before `release`, which destroys the node.
        const bool listed = self->nodes[id]->listed;
        self->release(id);
        if (listed && self->removed) self->removed(id);
    }

    // Needs the loop's thread or its lock. The hook lies inside the Node and is linked into the
    // proxy's listener list, so it is unhooked first, then the proxy is destroyed, and the memory
    // goes last. It does not call `removed`.
    void release(std::uint32_t id)
    {
        const auto found = nodes.find(id);
        if (found == nodes.end()) return;
        spa_hook_remove(&found->second->listener);
        pw_proxy_destroy(found->second->proxy);
        nodes.erase(found);
    }
};

PipeWireCameraBackend::PipeWireCameraBackend(Added added, Removed removed) : monitor_(std::make_unique<Monitor>())
{
    // Both callbacks are in place before the registry listener is added, because cameras can be
    // reported as soon as the lock is released.
    monitor_->added = std::move(added);
    monitor_->removed = std::move(removed);
    if (!monitor_->connection.open("PipeWire cameras")) {
        // Clears up a partly opened connection and leaves `loop` null, so the destructor skips its
        // locked part.
        monitor_->connection.close();
        logLine(QStringLiteral("No PipeWire daemon: cameras are looked for on V4L2 devices only"));
        return;
    }
    static const pw_registry_events events = [] {
        pw_registry_events e{};
        e.version = PW_VERSION_REGISTRY_EVENTS;
        e.global = &Monitor::onGlobal;
        e.global_remove = &Monitor::onGlobalRemove;
        return e;
    }();
    // Under the lock `onGlobal` cannot run before `registry` is assigned, which it needs for
    // binding nodes.
    pw_thread_loop_lock(monitor_->connection.loop);
    monitor_->registry = pw_core_get_registry(monitor_->connection.core, PW_VERSION_REGISTRY, 0);
    pw_registry_add_listener(monitor_->registry, &monitor_->registryListener, &events, monitor_.get());
    pw_thread_loop_unlock(monitor_->connection.loop);
}

PipeWireCameraBackend::~PipeWireCameraBackend()
{
    if (monitor_->connection.loop) {
        // Nodes and registry are proxies on the core, so they are released before the connection
        // closes. Cameras still listed go without a call to `removed`.
        pw_thread_loop_lock(monitor_->connection.loop);
        while (!monitor_->nodes.empty()) monitor_->release(monitor_->nodes.begin()->first);
        if (monitor_->registry) {
            spa_hook_remove(&monitor_->registryListener);
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(monitor_->registry));
        }
        // Unlocked first, since closing waits for the loop's thread.
        pw_thread_loop_unlock(monitor_->connection.loop);
    }
    monitor_->connection.close();
}

// False when the constructor could not connect to a daemon.
bool PipeWireCameraBackend::isConnected() const { return monitor_->connection.core != nullptr; }

// Only creates the session; connecting to the camera waits for `startRunning`. A device from
// another backend or without a serial is refused, because the serial is what the stream is aimed
// at.
std::unique_ptr<CaptureSession> PipeWireCameraBackend::openSession(const CaptureDevice& device, QString* error)
{
    if (device.backend != CaptureDevice::Backend::pipeWire || device.nodeSerial == 0) {
        if (error) *error = QStringLiteral("not a PipeWire camera: ") + device.description();
        return nullptr;
    }
    return std::make_unique<PipeWireCaptureSession>(device);
}

} // namespace vantle
