#include "platform/media/CaptureDeviceDiscovery.h"
#include "platform/media/V4l2CameraBackend.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <map>

using namespace vantle;

namespace {

constexpr std::uint32_t kCamera = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;

// Device nodes as a fake probe reports them, keyed by file name.
struct FakeNodes {
    std::map<QString, V4l2CameraBackend::Capabilities> nodes;

    V4l2CameraBackend::Probe probe() const
    {
        return [this](const QString& path) -> std::optional<V4l2CameraBackend::Capabilities> {
            const auto it = nodes.find(QFileInfo(path).fileName());
            if (it == nodes.end()) return std::nullopt;
            return it->second;
        };
    }
};

void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

// Only nodes that capture and stream are cameras; a camera with a metadata node is listed
// once, a loopback writer and an unreadable node not at all; video10 sorts after video2.
TEST(V4l2CameraBackendTest, ScanListsEachCameraOnce)
{
    QTemporaryDir dir;
    FakeNodes fake;
    fake.nodes = {
        {"video0", {"uvcvideo", "Integrated Webcam", "usb-0000:00:14.0-5", kCamera}},
        {"video1", {"uvcvideo", "Integrated Webcam", "usb-0000:00:14.0-5", V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING}},
        {"video2", {"v4l2 loopback", "Loopback", "platform:v4l2loopback-000", V4L2_CAP_VIDEO_OUTPUT | V4L2_CAP_STREAMING}},
        {"video10", {"uvcvideo", "USB Camera", "usb-0000:00:14.0-2", kCamera}},
        {"video3", {"uvcvideo", "Integrated Webcam", "usb-0000:00:14.0-5", kCamera}},   // second capture node, same device
        {"video4", {"vivid", "", "", kCamera}},   // no name, no bus: the node names it
    };
    for (const char* name : {"video0", "video1", "video2", "video3", "video4", "video10", "video-unknown"})
        touch(dir.filePath(QString::fromLatin1(name)));
    touch(dir.filePath("media0"));

    const auto devices = V4l2CameraBackend::scan(dir.path(), fake.probe());
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].localizedName, "Integrated Webcam");
    EXPECT_EQ(devices[0].uniqueID, "v4l2:usb-0000:00:14.0-5");
    EXPECT_EQ(devices[0].devicePath, dir.filePath("video0"));
    EXPECT_EQ(devices[0].backend, CaptureDevice::Backend::v4l2);
    EXPECT_EQ(devices[1].localizedName, "video4");
    EXPECT_EQ(devices[1].uniqueID, "v4l2:" + dir.filePath("video4"));
    EXPECT_EQ(devices[2].localizedName, "USB Camera");
}

// The pixel formats a V4L2 camera may deliver and the layouts they are read as; of the
// compressed formats only MJPEG is read (through a decoder).
TEST(V4l2CameraBackendTest, FormatMapping)
{
    using F = CapturedFrame::Format;
    const std::pair<std::uint32_t, std::optional<F>> cases[] = {
        {V4L2_PIX_FMT_YUYV, F::YUY2},   {V4L2_PIX_FMT_UYVY, F::UYVY},   {V4L2_PIX_FMT_NV12, F::NV12},
        {V4L2_PIX_FMT_YUV420, F::I420}, {V4L2_PIX_FMT_XBGR32, F::BGRx}, {V4L2_PIX_FMT_ABGR32, F::BGRA},
        {V4L2_PIX_FMT_RGBA32, F::RGBA}, {V4L2_PIX_FMT_MJPEG, F::MJPEG},   {V4L2_PIX_FMT_H264, std::nullopt},
    };
    for (const auto& [fourcc, expected] : cases) {
        SCOPED_TRACE(V4l2CameraBackend::fourccText(fourcc).toStdString());
        EXPECT_EQ(V4l2CameraBackend::frameFormat(fourcc), expected);
    }
    for (std::uint32_t wanted : V4l2CameraBackend::preferredFormats())
        EXPECT_TRUE(V4l2CameraBackend::frameFormat(wanted).has_value());
    EXPECT_EQ(V4l2CameraBackend::fourccText(V4L2_PIX_FMT_MJPEG), "MJPG");
}

// What a camera is asked for, given what it offers: 1080p at full motion first, raw
// before MJPEG; then full motion at another size; then whatever there is.
TEST(V4l2CameraBackendTest, ModeChoice)
{
    using Mode = V4l2CameraBackend::Mode;
    constexpr std::uint32_t YUYV = V4L2_PIX_FMT_YUYV, MJPG = V4L2_PIX_FMT_MJPEG, NV12 = V4L2_PIX_FMT_NV12,
                            H264 = V4L2_PIX_FMT_H264, BGRX = V4L2_PIX_FMT_XBGR32;
    struct Case {
        const char* name;
        std::vector<Mode> offered;
        std::optional<std::size_t> chosen;
    } cases[] = {
        {"typical USB webcam: raw 1080p only at 5 fps", {{YUYV, 640, 480, 30}, {YUYV, 1920, 1080, 5}, {MJPG, 1920, 1080, 30}, {MJPG, 640, 480, 30}}, 2},
        {"raw 1080p at full rate wins over MJPEG", {{MJPG, 1920, 1080, 30}, {YUYV, 1920, 1080, 30}}, 1},
        {"raw at 29.97 counts as full motion", {{MJPG, 1920, 1080, 30}, {YUYV, 1920, 1080, 30000.0 / 1001}}, 1},
        {"MJPEG only", {{MJPG, 1280, 720, 30}, {MJPG, 1920, 1080, 30}, {MJPG, 1920, 1080, 15}}, 1},
        {"the better raw format, then the rate nearest 30", {{YUYV, 1920, 1080, 60}, {NV12, 1920, 1080, 60}, {NV12, 1920, 1080, 30}}, 2},
        {"BGRx before YUYV", {{YUYV, 1920, 1080, 30}, {BGRX, 1920, 1080, 30}}, 1},
        {"no 1080p: raw 720p at full rate before MJPEG 720p", {{MJPG, 1280, 720, 30}, {YUYV, 1280, 720, 30}, {YUYV, 640, 480, 30}}, 1},
        {"no 1080p, raw slow: MJPEG at full rate", {{YUYV, 1280, 720, 10}, {MJPG, 1280, 720, 30}}, 1},
        {"a size that covers 1080p before the largest smaller one", {{YUYV, 1280, 720, 30}, {YUYV, 3840, 2160, 30}, {YUYV, 2560, 1440, 30}}, 2},
        {"nothing at full motion: raw first, fastest", {{MJPG, 1920, 1080, 15}, {YUYV, 1920, 1080, 5}, {YUYV, 1920, 1080, 10}}, 2},
        {"a rate the device does not tell", {{YUYV, 640, 480, 0}}, 0},
        {"only formats we cannot read", {{H264, 1920, 1080, 30}}, std::nullopt},
        {"H.264 passed over", {{H264, 1920, 1080, 30}, {MJPG, 1920, 1080, 30}}, 1},
        {"nothing offered", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(V4l2CameraBackend::chooseMode(c.offered), c.chosen);
    }
}

// A node that is no V4L2 device cannot be opened as a camera.
TEST(V4l2CameraBackendTest, OpeningSomethingElseFails)
{
    QTemporaryDir dir;
    touch(dir.filePath("video0"));
    CaptureDevice device;
    device.backend = CaptureDevice::Backend::v4l2;
    device.devicePath = dir.filePath("video0");
    QString error;
    EXPECT_EQ(device.openSession(&error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    device.devicePath = dir.filePath("gone");
    EXPECT_EQ(device.openSession(&error), nullptr);
}

// Plugging a camera in and out (its node appearing and vanishing) is noticed by name and
// id, and each change is told once.
TEST(V4l2CameraBackendTest, DiscoveryFollowsHotPlug)
{
    QTemporaryDir dir;
    FakeNodes fake;
    fake.nodes = {{"video0", {"uvcvideo", "Desk Cam", "usb-1", kCamera}}, {"video2", {"uvcvideo", "Desk Cam", "usb-2", kCamera}}};
    touch(dir.filePath("video0"));

    CaptureDeviceDiscovery::Options options;
    options.pipeWire = false;
    options.v4l2Directory = dir.path();
    options.v4l2Probe = fake.probe();
    CaptureDeviceDiscovery discovery(options);
    ASSERT_EQ(discovery.devices().size(), 1u);

    QSignalSpy connected(&discovery, &CaptureDeviceDiscovery::deviceConnected);
    QSignalSpy disconnected(&discovery, &CaptureDeviceDiscovery::deviceDisconnected);
    QSignalSpy changed(&discovery, &CaptureDeviceDiscovery::devicesChanged);

    // A second camera of the same name: the list grows by that id, not just by count.
    touch(dir.filePath("video2"));
    ASSERT_TRUE(test::spinUntil([&] { return discovery.devices().size() == 2; }));
    ASSERT_EQ(connected.size(), 1);
    EXPECT_EQ(connected[0][0].value<CaptureDevice>().uniqueID, "v4l2:usb-2");

    // Swap: one leaves and another takes the same node in one go.
    QFile::remove(dir.filePath("video0"));
    fake.nodes["video0"] = {"uvcvideo", "Desk Cam", "usb-3", kCamera};
    touch(dir.filePath("video0"));
    ASSERT_TRUE(test::spinUntil([&] {
        const auto d = discovery.devices();
        return d.size() == 2 && d[0].uniqueID == "v4l2:usb-3";
    }));
    test::spinEvents();
    ASSERT_GE(disconnected.size(), 1);
    EXPECT_EQ(disconnected.last()[0].value<CaptureDevice>().uniqueID, "v4l2:usb-1");

    QFile::remove(dir.filePath("video2"));
    ASSERT_TRUE(test::spinUntil([&] { return discovery.devices().size() == 1; }));
    EXPECT_EQ(disconnected.last()[0].value<CaptureDevice>().uniqueID, "v4l2:usb-2");
    EXPECT_GE(changed.size(), 3);
}
