#include "platform/media/V4l2CameraBackend.h"

#include "platform/core/Log.h"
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
        std::set<std::uint32_t> offered;
        v4l2_fmtdesc description{};
        description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        for (; retryIoctl(fd_, VIDIOC_ENUM_FMT, &description) == 0; ++description.index)
            offered.insert(description.pixelformat);
        const auto& wanted = V4l2CameraBackend::preferredFormats();
        const auto chosen = std::find_if(wanted.begin(), wanted.end(), [&](std::uint32_t f) { return offered.count(f); });
        if (chosen == wanted.end()) {
            QStringList names;
            for (std::uint32_t f : offered) names << V4l2CameraBackend::fourccText(f);
            message = QStringLiteral("%1 offers only formats we cannot read (%2)").arg(device_.localizedName, names.join(QStringLiteral(", ")));
            return false;
        }
        format.fmt.pix.pixelformat = *chosen;
        format.fmt.pix.field = V4L2_FIELD_NONE;
        if (retryIoctl(fd_, VIDIOC_S_FMT, &format) != 0 || !V4l2CameraBackend::frameFormat(format.fmt.pix.pixelformat)) {
            message = QStringLiteral("%1 refused the format %2").arg(device_.localizedName, V4l2CameraBackend::fourccText(*chosen));
            return false;
        }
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
