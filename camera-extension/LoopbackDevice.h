// The optional second output of the camera: a v4l2loopback device, for readers that
// only speak V4L2. Used when such a device of the camera's own exists (the kernel module
// is loaded by the administrator with card_label "Vantle", ideally with exclusive_caps=1);
// a loopback device labelled otherwise belongs to some other program and is never written
// to. Without one the camera is a PipeWire node only. Each published frame is converted to YUYV and written
// to the device. A loopback device reports neither its readers nor their processes, so
// its readers are not counted among the camera's clients.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantle {

class LoopbackDevice {
public:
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

    ~LoopbackDevice();
    LoopbackDevice(const LoopbackDevice&) = delete;
    LoopbackDevice& operator=(const LoopbackDevice&) = delete;

    const std::string& path() const { return path_; }
    // Converts and writes one frame of the opened geometry. A device that refuses a
    // frame for lack of room skips that frame; one that fails otherwise is closed and
    // logged once, and later frames go nowhere.
    void writeFrame(const std::uint8_t* bgra, int bgraBytesPerRow);
    bool isOpen() const { return fd_ >= 0; }

private:
    LoopbackDevice(int fd, std::string path, int width, int height);
    static std::unique_ptr<LoopbackDevice> open(const std::string& path, int width, int height, std::string* error);

    int fd_;
    std::string path_;
    int width_;
    int height_;
    std::vector<std::uint8_t> yuyv_;
};

} // namespace vantle
