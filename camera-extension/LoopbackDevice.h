// The optional second output of the camera: a v4l2loopback device, for readers that
// only speak V4L2. Used when such a device of the camera's own exists (the kernel module
// is loaded by the administrator with card_label "Vantle", ideally with exclusive_caps=1);
// a loopback device labelled otherwise belongs to some other program and is never written
// to. Without one the camera is a PipeWire node only.
// Frames are converted to YUYV and written only while the device has a reader: the driver
// announces when a reader starts and stops streaming (v4l2loopback's client usage event,
// from 0.13 on). A driver that cannot announce them (0.12, as on Debian 12) is written to
// whenever the application sends frames. The readers' processes stay unknown, so they are
// not counted among the camera's clients.
#pragma once

#include "camera-extension/LoopbackPort.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantle {

class LoopbackDevice {
public:
    // v4l2loopback's client usage event (V4L2_EVENT_PRI_CLIENT_USAGE in its v4l2loopback.c):
    // its payload starts with a 32-bit count, non-zero while some reader streams. Sent
    // when a reader starts or stops streaming or closes, and once on subscribing.
    static constexpr std::uint32_t kClientUsageEvent = V4L2_EVENT_PRIVATE_START + 0x08E00000 + 1;

    // Where the devices are listed and where their nodes are; tests point both at a
    // folder of their own.
    struct Roots {
        std::string sysClass = "/sys/class/video4linux";
        std::string dev = "/dev";
    };
    // The driver name the device node reports (VIDIOC_QUERYCAP), or none when it cannot
    // be opened or asked.
    using DriverQuery = std::function<std::optional<std::string>(const std::string& devicePath)>;
    static std::optional<std::string> queryDriver(const std::string& devicePath);

    struct Candidate {
        std::string path;   // the device node
        std::string name;   // its card label
    };
    // The loopback devices whose card label is "Vantle", in device-number order. Real
    // cameras and other programs' loopback devices are never listed.
    static std::vector<Candidate> discover(const Roots& roots, const DriverQuery& query);
    static std::vector<Candidate> discover(const Roots& roots) { return discover(roots, queryDriver); }

    // Opens the first candidate that takes the camera's format; none when there is no
    // usable loopback device of the camera's own (which is not an error).
    static std::unique_ptr<LoopbackDevice> openFirst(int width, int height, const Roots& roots);
    static std::unique_ptr<LoopbackDevice> openFirst(int width, int height) { return openFirst(width, height, Roots()); }
    // How the camera gets its device (openFirst in the helper; tests hand it a stand-in).
    using Opener = std::function<std::unique_ptr<LoopbackDevice>(int width, int height)>;

    // The output over a node whose format is already set to YUYV of this geometry; it
    // asks the driver at once to announce its readers.
    LoopbackDevice(std::unique_ptr<LoopbackPort> port, std::string path, int width, int height);

    ~LoopbackDevice();
    LoopbackDevice(const LoopbackDevice&) = delete;
    LoopbackDevice& operator=(const LoopbackDevice&) = delete;

    const std::string& path() const { return path_; }
    // Converts and writes one frame of the opened geometry. A device that refuses a
    // frame for lack of room skips that frame; one that fails otherwise is logged once,
    // and later frames go nowhere.
    void writeFrame(const std::uint8_t* bgra, int bgraBytesPerRow);
    bool isOpen() const { return !failed_; }

    // Whether frames are to be written now: while a reader streams, as the driver
    // announced; always when the driver cannot announce its readers.
    bool wantsFrames() const { return !failed_ && (!announcesReaders_ || readers_ > 0); }
    bool announcesReaders() const { return announcesReaders_; }
    // The driver's announcements arrive on this descriptor (poll events `eventMask()`);
    // takes every event that waits, without blocking.
    int eventDescriptor() const { return port_->descriptor(); }
    std::uint32_t eventMask() const { return port_->eventMask(); }
    void readEvents();

private:
    static std::unique_ptr<LoopbackDevice> open(const std::string& path, int width, int height, std::string* error);

    std::unique_ptr<LoopbackPort> port_;
    std::string path_;
    int width_;
    int height_;
    std::vector<std::uint8_t> yuyv_;
    bool announcesReaders_ = false;
    std::uint32_t readers_ = 0;
    bool failed_ = false;
};

} // namespace vantle
