/*
 * Finds v4l2loopback nodes through sysfs, settles a fixed YUYV format on the first usable one and
 * pushes BGRA frames into it after conversion. Discovery and opening are static and end in a
 * constructed object, so an instance starts with its format agreed and its event subscription
 * already attempted. From then on readEvents() refreshes the reader count behind wantsFrames(),
 * while a lasting error in writeFrame() sets failed_ and turns wantsFrames() off for good.
 * writeFrame() does not look at the reader count itself, so that check is left to the caller.
 */
#include "camera-extension/LoopbackDevice.h"

#include "camera-extension/CameraLog.h"
#include "camera-extension/YuyvConversion.h"

#include <linux/videodev2.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace vantle {

namespace {

constexpr const char* kLoopbackDriver = "v4l2 loopback";
constexpr const char* kOwnLabel = "Vantle";

// "video12" -> 12; anything else is not a video node.
std::optional<int> deviceNumber(const std::string& entry)
{
    constexpr std::string_view prefix = "video";
    // The name must be longer than the prefix, so a bare "video" is refused instead of passing as
    // number 0.
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    int number = 0;
    for (std::size_t i = prefix.size(); i < entry.size(); ++i) {
        // The bound is tested before the multiplication, so the largest value reached is 100000 *
        // 10 + 9 = 1000009 and the int cannot overflow. For "video12" the number goes 0, 1, 12;
        // "video1a" is refused at the letter.
        if (entry[i] < '0' || entry[i] > '9' || number > 100000) return std::nullopt;
        number = number * 10 + (entry[i] - '0');
    }
    return number;
}

// The device node itself.
class NodePort final : public LoopbackPort {
public:
    // Takes over the descriptor: the destructor closes it, so the caller must not.
    explicit NodePort(int fd) : fd_(fd) {}
    ~NodePort() override { ::close(fd_); }
    int descriptor() const override { return fd_; }
    // V4L2 signals a waiting event as an exceptional condition, hence POLLPRI and not POLLIN.
    std::uint32_t eventMask() const override { return POLLPRI; }
    bool subscribe(const v4l2_event_subscription& subscription) override
    {
        return ::ioctl(fd_, VIDIOC_SUBSCRIBE_EVENT, &subscription) == 0;
    }
    // The node is non-blocking: with nothing queued the driver answers ENOENT at once.
    bool dequeue(v4l2_event* event) override { return ::ioctl(fd_, VIDIOC_DQEVENT, event) == 0; }
    ssize_t write(const void* data, std::size_t size) override { return ::write(fd_, data, size); }

private:
    int fd_;
};

// A file that cannot be read gives an empty string, which matches no label in discover(). Trailing
// blanks are cut because the label is compared exactly.
std::string firstLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

} // namespace

std::optional<std::string> LoopbackDevice::queryDriver(const std::string& devicePath)
{
    const int fd = ::open(devicePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    v4l2_capability caps{};
    const int result = ::ioctl(fd, VIDIOC_QUERYCAP, &caps);
    ::close(fd);
    if (result != 0) return std::nullopt;
    const auto* driver = reinterpret_cast<const char*>(caps.driver);
    // The driver field is a fixed-size array, so the length is capped at its size in case it holds
    // no terminator.
    return std::string(driver, strnlen(driver, sizeof caps.driver));
}

std::vector<LoopbackDevice::Candidate> LoopbackDevice::discover(const Roots& roots, const DriverQuery& query)
{
    namespace fs = std::filesystem;
    std::vector<std::pair<int, Candidate>> found;
    std::error_code error;
    // Opening and advancing both report through `error`, so a missing sysfs folder gives an empty
    // list rather than an exception.
    for (fs::directory_iterator it(roots.sysClass, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        const auto number = deviceNumber(entry);
        if (!number) continue;
        Candidate candidate{(fs::path(roots.dev) / entry).string(), firstLine(it->path() / "name")};
        // An empty query counts as no answer, so nothing is listed then.
        const auto driver = query ? query(candidate.path) : std::nullopt;
        // Another program's loopback device: its readers expect that program's picture.
        if (!driver || *driver != kLoopbackDriver || candidate.name != kOwnLabel) continue;
        found.emplace_back(*number, std::move(candidate));
    }
    // Directory order is unspecified. Sorting by number puts video2 before video10, which sorting
    // by name would not.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Candidate> result;
    for (auto& entry : found) result.push_back(std::move(entry.second));
    return result;
}

std::unique_ptr<LoopbackDevice> LoopbackDevice::openFirst(int width, int height, const Roots& roots)
{
    for (const Candidate& candidate : discover(roots)) {
        std::string why;
        if (auto device = open(candidate.path, width, height, &why)) {
            cameraLog("Vantle Virtual Camera: also writing to " + candidate.path + " (" + candidate.name + ")");
            return device;
        }
        cameraLog("Vantle Virtual Camera: cannot use " + candidate.path + ": " + why);
    }
    return nullptr;
}

std::unique_ptr<LoopbackDevice> LoopbackDevice::open(const std::string& path, int width, int height, std::string* error)
{
    // Non-blocking, so a write that finds no room fails with EAGAIN, which writeFrame() treats as
    // a skipped frame, instead of stalling the loop.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = std::strerror(errno);
        return nullptr;
    }
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
    format.fmt.pix.width = std::uint32_t(width);
    format.fmt.pix.height = std::uint32_t(height);
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    format.fmt.pix.bytesperline = std::uint32_t(yuyv::bytesPerRow(width));
    format.fmt.pix.sizeimage = format.fmt.pix.bytesperline * std::uint32_t(height);
    format.fmt.pix.colorspace = V4L2_COLORSPACE_SMPTE170M;
    format.fmt.pix.ycbcr_enc = V4L2_YCBCR_ENC_601;
    format.fmt.pix.quantization = V4L2_QUANTIZATION_LIM_RANGE;
    // On success the driver writes the format it actually chose back into `format`, which may
    // differ from the request; the comparison below relies on that.
    if (::ioctl(fd, VIDIOC_S_FMT, &format) != 0) {
        *error = std::string("the device refuses YUYV ") + std::to_string(width) + "x" + std::to_string(height) + ": " +
                 std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    // The driver may have settled on other geometry; never write a frame of a size it
    // did not agree to.
    if (format.fmt.pix.pixelformat != V4L2_PIX_FMT_YUYV || format.fmt.pix.width != std::uint32_t(width) ||
        format.fmt.pix.height != std::uint32_t(height) ||
        format.fmt.pix.bytesperline != std::uint32_t(yuyv::bytesPerRow(width))) {
        *error = "the device settled on another format";
        ::close(fd);
        return nullptr;
    }
    // The descriptor now belongs to the NodePort, so there is no close on this path.
    return std::make_unique<LoopbackDevice>(std::make_unique<NodePort>(fd), path, width, height);
}

LoopbackDevice::LoopbackDevice(std::unique_ptr<LoopbackPort> port, std::string path, int width, int height)
    : port_(std::move(port)), path_(std::move(path)), width_(width), height_(height),
      yuyv_(std::size_t(yuyv::bytesPerRow(width)) * std::size_t(height))
{
    v4l2_event_subscription subscription{};
    subscription.type = kClientUsageEvent;
    subscription.flags = V4L2_EVENT_SUB_FL_SEND_INITIAL;   // the present count comes first
    // With a driver that announces readers, readers_ stays 0 and wantsFrames() false until
    // readEvents() has taken the initial event.
    announcesReaders_ = port_->subscribe(subscription);
    if (!announcesReaders_)
        cameraLog("Vantle Virtual Camera: " + path_ +
                  " does not announce its readers; it is written to while the application sends frames");
}

LoopbackDevice::~LoopbackDevice() = default;

void LoopbackDevice::readEvents()
{
    // Bounded, so a driver that keeps queueing cannot hold the helper's loop.
    for (int i = 0; i < 64; ++i) {
        v4l2_event event{};
        if (!port_->dequeue(&event)) return;
        if (event.type == kClientUsageEvent) {
            std::uint32_t count = 0;
            // The payload is a union viewed here as raw bytes; copying avoids reading it through a
            // pointer of another type. Each event carries a full count, so the last one taken
            // wins.
            std::memcpy(&count, &event.u, sizeof count);
            readers_ = count;
        }
        // `pending` counts the events still queued behind this one, so stopping at 0 saves a call
        // that would find nothing. Events beyond the bound wait for the next call.
        if (event.pending == 0) return;
    }
}

void LoopbackDevice::writeFrame(const std::uint8_t* bgra, int bgraBytesPerRow)
{
    // A BGRA pixel takes four bytes, so a width of 640 needs rows of at least 2560; longer, padded
    // rows are fine.
    if (failed_ || !bgra || bgraBytesPerRow < width_ * 4) return;
    yuyv::fromBGRA(bgra, std::size_t(bgraBytesPerRow), width_, height_, yuyv_.data(), std::size_t(yuyv::bytesPerRow(width_)));
    const ssize_t written = port_->write(yuyv_.data(), yuyv_.size());
    // The frame goes out in a single write, and a partial one is not continued: it counts as a
    // failure like any error other than the two below.
    if (written == ssize_t(yuyv_.size())) return;
    if (written < 0 && (errno == EAGAIN || errno == EINTR)) return;   // no room now: this frame is skipped
    cameraLog("Vantle Virtual Camera: stopped writing to " + path_ + ": " +
              (written < 0 ? std::string(std::strerror(errno)) : std::string("short write")));
    // Nothing resets this flag, so output resumes only through a newly opened device.
    failed_ = true;
}

} // namespace vantle
