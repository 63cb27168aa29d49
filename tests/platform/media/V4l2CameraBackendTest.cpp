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

// The pixel formats a V4L2 camera may deliver and the layouts they are read as; compressed
// formats are not read.
TEST(V4l2CameraBackendTest, FormatMapping)
{
    using F = CapturedFrame::Format;
    const std::pair<std::uint32_t, std::optional<F>> cases[] = {
        {V4L2_PIX_FMT_YUYV, F::YUY2},   {V4L2_PIX_FMT_UYVY, F::UYVY},   {V4L2_PIX_FMT_NV12, F::NV12},
        {V4L2_PIX_FMT_YUV420, F::I420}, {V4L2_PIX_FMT_XBGR32, F::BGRx}, {V4L2_PIX_FMT_ABGR32, F::BGRA},
        {V4L2_PIX_FMT_RGBA32, F::RGBA}, {V4L2_PIX_FMT_MJPEG, std::nullopt}, {V4L2_PIX_FMT_H264, std::nullopt},
    };
    for (const auto& [fourcc, expected] : cases) {
        SCOPED_TRACE(V4l2CameraBackend::fourccText(fourcc).toStdString());
        EXPECT_EQ(V4l2CameraBackend::frameFormat(fourcc), expected);
    }
    for (std::uint32_t wanted : V4l2CameraBackend::preferredFormats())
        EXPECT_TRUE(V4l2CameraBackend::frameFormat(wanted).has_value());
    EXPECT_EQ(V4l2CameraBackend::fourccText(V4L2_PIX_FMT_MJPEG), "MJPG");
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
