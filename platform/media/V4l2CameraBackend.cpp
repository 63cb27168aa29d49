#include "platform/media/V4l2CameraBackend.h"

#include "platform/core/Log.h"
#include "platform/media/CameraMode.h"
#include "platform/media/CaptureSession.h"

#include <QDir>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace vantle {

namespace {

int retryIoctl(int fd, unsigned long request, void* argument)
{
    int result;
    do {
        result = ioctl(fd, request, argument);
    } while (result == -1 && errno == EINTR);
    return result;
}

QString fixedText(const __u8* text, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text), int(strnlen(reinterpret_cast<const char*>(text), size)));
}

MediaTime frameTime(const timeval& time)
{
    return MediaTime{std::int64_t(time.tv_sec) * 1'000'000 + time.tv_usec, 1'000'000, MediaTime::Valid, 0};
}

class V4l2CaptureSession final : public CaptureSession {
public:
    explicit V4l2CaptureSession(CaptureDevice device) : device_(std::move(device)) {}
    ~V4l2CaptureSession() override { stopRunning(); }

    bool startRunning() override
    {
        std::lock_guard guard(controlMutex_);
        if (thread_.joinable()) return true;
        QString message;
        if (!open(message)) {
            close();
            report(State::failed, message);
            return false;
        }
        wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        report(State::running);
        thread_ = std::thread([this] { run(); });
        return true;
    }

    void stopRunning() override
    {
        std::lock_guard guard(controlMutex_);
        if (!thread_.joinable()) return;
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
        thread_.join();
        close();
        if (state() == State::running) report(State::stopped);
    }

private:
    struct Mapping {
        void* start = MAP_FAILED;
        std::size_t length = 0;
    };

    bool open(QString& message)
    {
        const QByteArray path = device_.devicePath.toLocal8Bit();
        fd_ = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            message = QStringLiteral("cannot open %1: %2").arg(device_.devicePath, QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (retryIoctl(fd_, VIDIOC_G_FMT, &format) != 0) {
            message = QStringLiteral("%1 reports no capture format").arg(device_.devicePath);
            return false;
        }
        const std::vector<OfferedMode> offered = offeredModes(format.fmt.pix);
        std::vector<V4l2CameraBackend::Mode> modes;
        for (const OfferedMode& o : offered) modes.push_back(o.mode);
        const auto chosen = V4l2CameraBackend::chooseMode(modes);
        if (!chosen) {
            std::set<std::uint32_t> fourccs;
            for (const auto& m : modes) fourccs.insert(m.fourcc);
            QStringList names;
            for (std::uint32_t f : fourccs) names << V4l2CameraBackend::fourccText(f);
            message = QStringLiteral("%1 offers only formats we cannot read (%2)").arg(device_.localizedName, names.join(QStringLiteral(", ")));
            return false;
        }
        const OfferedMode& mode = offered[*chosen];
        format.fmt.pix.pixelformat = mode.mode.fourcc;
        format.fmt.pix.width = std::uint32_t(mode.mode.width);
        format.fmt.pix.height = std::uint32_t(mode.mode.height);
        format.fmt.pix.field = V4L2_FIELD_NONE;
        if (retryIoctl(fd_, VIDIOC_S_FMT, &format) != 0 || !V4l2CameraBackend::frameFormat(format.fmt.pix.pixelformat)) {
            message = QStringLiteral("%1 refused the format %2").arg(device_.localizedName, V4l2CameraBackend::fourccText(mode.mode.fourcc));
            return false;
        }
        setFrameInterval(mode.interval);
        pixFormat_ = format.fmt.pix;

        v4l2_requestbuffers request{};
        request.count = 4;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        if (retryIoctl(fd_, VIDIOC_REQBUFS, &request) != 0 || request.count == 0) {
            message = QStringLiteral("%1 is busy or cannot stream").arg(device_.localizedName);
            return false;
        }
        for (std::uint32_t i = 0; i < request.count; ++i) {
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            buffer.index = i;
            if (retryIoctl(fd_, VIDIOC_QUERYBUF, &buffer) != 0) return message = QStringLiteral("cannot map buffers"), false;
            Mapping mapping;
            mapping.length = buffer.length;
            mapping.start = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buffer.m.offset);
            if (mapping.start == MAP_FAILED) return message = QStringLiteral("cannot map buffers"), false;
            mappings_.push_back(mapping);
            if (retryIoctl(fd_, VIDIOC_QBUF, &buffer) != 0) return message = QStringLiteral("cannot queue buffers"), false;
        }
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (retryIoctl(fd_, VIDIOC_STREAMON, &type) != 0) {
            message = QStringLiteral("%1 is busy").arg(device_.localizedName);
            return false;
        }
        streaming_ = true;
        return true;
    }

    struct OfferedMode {
        V4l2CameraBackend::Mode mode;
        v4l2_fract interval{0, 0};   // {0, 0}: leave the device's rate alone
    };

    // Every format, size and rate the device names. Devices that give ranges instead of
    // lists are asked for the wanted size and rate where the range holds them, and for
    // their largest size and fastest rate.
    std::vector<OfferedMode> offeredModes(const v4l2_pix_format& current) const
    {
        std::vector<OfferedMode> modes;
        v4l2_fmtdesc description{};
        description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        for (; retryIoctl(fd_, VIDIOC_ENUM_FMT, &description) == 0; ++description.index) {
            const std::uint32_t fourcc = description.pixelformat;
            std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
            v4l2_frmsizeenum size{};
            size.pixel_format = fourcc;
            for (; retryIoctl(fd_, VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
                if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                    sizes.emplace_back(size.discrete.width, size.discrete.height);
                    continue;
                }
                const auto& range = size.stepwise;
                const auto fits = [&](std::uint32_t value, std::uint32_t min, std::uint32_t max, std::uint32_t step) {
                    return value >= min && value <= max && (step <= 1 || (value - min) % step == 0);
                };
                if (fits(CameraMode::wantedWidth, range.min_width, range.max_width, range.step_width) &&
                    fits(CameraMode::wantedHeight, range.min_height, range.max_height, range.step_height))
                    sizes.emplace_back(CameraMode::wantedWidth, CameraMode::wantedHeight);
                sizes.emplace_back(range.max_width, range.max_height);
                break;
            }
            // Devices that list no sizes capture at the size they are set to.
            if (sizes.empty()) sizes.emplace_back(current.width, current.height);
            for (const auto& [width, height] : sizes) {
                const std::size_t before = modes.size();
                v4l2_frmivalenum interval{};
                interval.pixel_format = fourcc;
                interval.width = width;
                interval.height = height;
                for (; retryIoctl(fd_, VIDIOC_ENUM_FRAMEINTERVALS, &interval) == 0; ++interval.index) {
                    if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
                        modes.push_back(modeOf(fourcc, width, height, interval.discrete));
                        continue;
                    }
                    const auto& range = interval.stepwise;
                    const v4l2_fract wanted{1, std::uint32_t(CameraMode::wantedRate)};
                    const auto seconds = [](const v4l2_fract& f) { return f.denominator ? double(f.numerator) / f.denominator : 0.0; };
                    if (seconds(wanted) >= seconds(range.min) && seconds(wanted) <= seconds(range.max))
                        modes.push_back(modeOf(fourcc, width, height, wanted));
                    modes.push_back(modeOf(fourcc, width, height, range.min));
                    break;
                }
                if (modes.size() == before) modes.push_back(modeOf(fourcc, width, height, v4l2_fract{0, 0}));
            }
        }
        return modes;
    }

    static OfferedMode modeOf(std::uint32_t fourcc, std::uint32_t width, std::uint32_t height, v4l2_fract interval)
    {
        OfferedMode mode;
        mode.mode.fourcc = fourcc;
        mode.mode.width = int(width);
        mode.mode.height = int(height);
        mode.mode.framesPerSecond = interval.numerator ? double(interval.denominator) / interval.numerator : 0;
        mode.interval = interval;
        return mode;
    }

    void setFrameInterval(const v4l2_fract& interval)
    {
        if (interval.numerator == 0 || interval.denominator == 0) return;
        v4l2_streamparm parameters{};
        parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (retryIoctl(fd_, VIDIOC_G_PARM, &parameters) != 0 ||
            !(parameters.parm.capture.capability & V4L2_CAP_TIMEPERFRAME))
            return;
        parameters.parm.capture.timeperframe = interval;
        // A device that keeps its own rate still captures; the rate is a wish.
        retryIoctl(fd_, VIDIOC_S_PARM, &parameters);
    }

    void close()
    {
        if (streaming_) {
            v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            retryIoctl(fd_, VIDIOC_STREAMOFF, &type);
            streaming_ = false;
        }
        for (const Mapping& m : mappings_) munmap(m.start, m.length);
        mappings_.clear();
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (wake_ >= 0) ::close(wake_);
        wake_ = -1;
    }

    void run()
    {
        pthread_setname_np(pthread_self(), "CaptureDevice");
        for (;;) {
            pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
            if (poll(fds, 2, 2000) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (fds[1].revents) return;
            if (fds[0].revents & (POLLERR | POLLHUP)) return lost();
            if (!(fds[0].revents & POLLIN)) continue;
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            if (retryIoctl(fd_, VIDIOC_DQBUF, &buffer) != 0) {
                if (errno == EAGAIN) continue;
                return lost();
            }
            if (buffer.index < mappings_.size() && !(buffer.flags & V4L2_BUF_FLAG_ERROR))
                deliver(frameOf(buffer));
            if (retryIoctl(fd_, VIDIOC_QBUF, &buffer) != 0) return lost();
        }
    }

    void lost() { report(State::disconnected, QStringLiteral("camera removed: ") + device_.localizedName); }

    CapturedFrame frameOf(const v4l2_buffer& buffer) const
    {
        CapturedFrame frame;
        frame.format = *V4l2CameraBackend::frameFormat(pixFormat_.pixelformat);
        frame.width = int(pixFormat_.width);
        frame.height = int(pixFormat_.height);
        frame.presentationTime = frameTime(buffer.timestamp);
        const auto* base = static_cast<const std::uint8_t*>(mappings_[buffer.index].start);
        const std::size_t size = std::min<std::size_t>(buffer.bytesused ? buffer.bytesused : buffer.length,
                                                       mappings_[buffer.index].length);
        const int stride = int(pixFormat_.bytesperline);
        const std::size_t lumaSize = std::size_t(stride) * pixFormat_.height;
        if (CapturedFrame::isCompressed(frame.format)) {
            // Only the bytes the device filled are the JPEG.
            frame.planes[0] = {base, 0, buffer.bytesused ? std::min<std::size_t>(buffer.bytesused, size) : 0};
            return frame;
        }
        frame.planes[0] = {base, stride, size};
        if (frame.format == CapturedFrame::Format::NV12 && size > lumaSize) {
            frame.planes[1] = {base + lumaSize, stride, size - lumaSize};
        } else if (frame.format == CapturedFrame::Format::I420 && size > lumaSize) {
            const int chromaStride = stride / 2;
            const std::size_t uSize = std::size_t(chromaStride) * ((pixFormat_.height + 1) / 2);
            frame.planes[1] = {base + lumaSize, chromaStride, size - lumaSize};
            if (size > lumaSize + uSize) frame.planes[2] = {base + lumaSize + uSize, chromaStride, size - lumaSize - uSize};
        }
        return frame;
    }

    const CaptureDevice device_;
    std::mutex controlMutex_;
    std::thread thread_;
    int fd_ = -1;
    int wake_ = -1;
    bool streaming_ = false;
    v4l2_pix_format pixFormat_{};
    std::vector<Mapping> mappings_;
};

} // namespace

std::optional<V4l2CameraBackend::Capabilities> V4l2CameraBackend::queryCapabilities(const QString& path)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    v4l2_capability caps{};
    const bool ok = retryIoctl(fd, VIDIOC_QUERYCAP, &caps) == 0;
    ::close(fd);
    if (!ok) return std::nullopt;
    Capabilities result;
    result.driver = fixedText(caps.driver, sizeof caps.driver);
    result.card = fixedText(caps.card, sizeof caps.card);
    result.busInfo = fixedText(caps.bus_info, sizeof caps.bus_info);
    result.deviceCaps = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
    return result;
}

bool V4l2CameraBackend::isCamera(const Capabilities& capabilities)
{
    // Single-planar capture with streaming I/O is what the session reads; output-only
    // nodes (a loopback device's writer side) and metadata nodes are no cameras.
    return (capabilities.deviceCaps & V4L2_CAP_VIDEO_CAPTURE) && (capabilities.deviceCaps & V4L2_CAP_STREAMING);
}

std::vector<CaptureDevice> V4l2CameraBackend::scan(const QString& directory, const Probe& probe)
{
    QDir dir(directory);
    QStringList names = dir.entryList({QStringLiteral("video*")}, QDir::System | QDir::Files | QDir::Readable);
    // video2 before video10.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    std::vector<CaptureDevice> devices;
    std::set<QString> buses;
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        const auto capabilities = probe(path);
        if (!capabilities || !isCamera(*capabilities)) continue;
        const QString bus = capabilities->busInfo.isEmpty() ? path : capabilities->busInfo;
        if (!buses.insert(bus).second) continue;
        CaptureDevice device;
        device.backend = CaptureDevice::Backend::v4l2;
        device.uniqueID = QStringLiteral("v4l2:") + bus;
        device.localizedName = capabilities->card.isEmpty() ? name : capabilities->card;
        device.devicePath = path;
        devices.push_back(device);
    }
    return devices;
}

std::optional<CapturedFrame::Format> V4l2CameraBackend::frameFormat(std::uint32_t fourcc)
{
    switch (fourcc) {
    case V4L2_PIX_FMT_YUYV: return CapturedFrame::Format::YUY2;
    case V4L2_PIX_FMT_UYVY: return CapturedFrame::Format::UYVY;
    case V4L2_PIX_FMT_NV12: return CapturedFrame::Format::NV12;
    case V4L2_PIX_FMT_YUV420: return CapturedFrame::Format::I420;
    case V4L2_PIX_FMT_XBGR32:
    case V4L2_PIX_FMT_BGR32: return CapturedFrame::Format::BGRx;
    case V4L2_PIX_FMT_ABGR32: return CapturedFrame::Format::BGRA;
    case V4L2_PIX_FMT_RGBX32: return CapturedFrame::Format::RGBx;
    case V4L2_PIX_FMT_RGBA32: return CapturedFrame::Format::RGBA;
    case V4L2_PIX_FMT_MJPEG: return CapturedFrame::Format::MJPEG;
    default: return std::nullopt;
    }
}

const std::vector<std::uint32_t>& V4l2CameraBackend::preferredFormats()
{
    static const std::vector<std::uint32_t> formats = {
        V4L2_PIX_FMT_XBGR32, V4L2_PIX_FMT_ABGR32, V4L2_PIX_FMT_BGR32, V4L2_PIX_FMT_RGBX32, V4L2_PIX_FMT_RGBA32,
        V4L2_PIX_FMT_NV12,   V4L2_PIX_FMT_YUYV,   V4L2_PIX_FMT_UYVY,  V4L2_PIX_FMT_YUV420,
    };
    return formats;
}

std::optional<std::size_t> V4l2CameraBackend::chooseMode(const std::vector<Mode>& offered)
{
    const auto& raw = preferredFormats();
    std::vector<CameraMode> modes;
    std::vector<std::size_t> origin;
    for (std::size_t i = 0; i < offered.size(); ++i) {
        const Mode& m = offered[i];
        const auto rank = std::find(raw.begin(), raw.end(), m.fourcc);
        const bool compressed = m.fourcc == V4L2_PIX_FMT_MJPEG;
        if (rank == raw.end() && !compressed) continue;
        modes.push_back({compressed, int(rank - raw.begin()), m.width, m.height, m.framesPerSecond});
        origin.push_back(i);
    }
    const auto chosen = CameraMode::choose(modes);
    if (!chosen) return std::nullopt;
    return origin[*chosen];
}

QString V4l2CameraBackend::fourccText(std::uint32_t fourcc)
{
    QString text;
    for (int i = 0; i < 4; ++i) {
        const char c = char((fourcc >> (8 * i)) & 0xff);
        text += (c >= 32 && c < 127) ? QChar::fromLatin1(c) : QChar(u'?');
    }
    return text.trimmed();
}

std::unique_ptr<CaptureSession> V4l2CameraBackend::openSession(const CaptureDevice& device, QString* error)
{
    const auto capabilities = device.backend == CaptureDevice::Backend::v4l2 ? queryCapabilities(device.devicePath)
                                                                             : std::nullopt;
    if (!capabilities || !isCamera(*capabilities)) {
        if (error) *error = QStringLiteral("no camera at ") + device.devicePath;
        return nullptr;
    }
    return std::make_unique<V4l2CaptureSession>(device);
}

} // namespace vantle
