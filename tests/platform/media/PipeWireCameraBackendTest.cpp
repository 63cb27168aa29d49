/*
 * Starts test cameras on a private PipeWire and follows them from node to pixels. Discovery turns
 * a camera node into a CaptureDevice, the device opens a session, and the session passes frames to
 * a handler that converts or decodes them into a PixelBuffer the test can inspect. Changes arrive
 * asynchronously, so the tests wait with waitUntil() before they look. The tests share one
 * PipeWire, so they stop their cameras at the end; one left running would show up in the next
 * test's discovery.
 */
#include "platform/media/CaptureDeviceDiscovery.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/MjpegDecoder.h"
#include "platform/media/PixelBuffer.h"

#include "tests/platform/media/PipeWireFixture.h"

#include <QColor>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace vantle;

namespace {

class PipeWireCameraBackendTest : public test::PrivatePipeWireSuite {
protected:
    // Returns a copy, which stays usable after the device leaves the list. With two devices of one
    // name the first is returned, so SameNameTwice counts them itself.
    static std::optional<CaptureDevice> find(const CaptureDeviceDiscovery& discovery, const QString& name)
    {
        for (const CaptureDevice& d : discovery.devices())
            if (d.localizedName == name) return d;
        return std::nullopt;
    }
};

CaptureDeviceDiscovery::Options pipeWireOnly()
{
    CaptureDeviceDiscovery::Options options;
    // With V4L2 off, a webcam plugged into the machine cannot slip into lists that are expected to
    // hold one device.
    options.v4l2 = false;
    return options;
}

} // namespace

// A video source node is listed by its description as soon as it appears, and dropped by
// id when it goes; its pixels arrive through a session; the session tells when the camera
// went away mid-stream.
TEST_F(PipeWireCameraBackendTest, ListsCapturesAndNoticesRemoval)
{
    // Created before the camera starts, so the device has to be noticed as it appears, not found
    // in a first scan.
    CaptureDeviceDiscovery discovery(pipeWireOnly());
    QProcess* camera = pipeWire->startCamera(QStringLiteral("test-cam"), QStringLiteral("Test Camera"), 0xff00ff00);
    ASSERT_TRUE(test::PrivatePipeWire::waitUntil([&] { return find(discovery, QStringLiteral("Test Camera")).has_value(); }));
    const CaptureDevice device = *find(discovery, QStringLiteral("Test Camera"));
    EXPECT_EQ(device.backend, CaptureDevice::Backend::pipeWire);
    // The id is built from the node name, not from the description shown to users.
    EXPECT_EQ(device.uniqueID, "pipewire:test-cam");
    EXPECT_NE(device.nodeSerial, 0u);

    QString error;
    auto session = device.openSession(&error);
    ASSERT_TRUE(session) << error.toStdString();
    std::mutex mutex;
    PixelBufferRef latest;
    std::atomic<int> frames{0};
    // Starts as stopped, so the disconnected state awaited below can only have come from the
    // handler.
    std::atomic<CaptureSession::State> lastState{CaptureSession::State::stopped};
    session->setFrameHandler([&](const CapturedFrame& frame) {
        // Conversion goes into a new buffer outside the lock; only the swap of `latest` needs the
        // mutex.
        auto bgra = PixelBuffer::create({PixelFormat::BGRA, frame.width, frame.height});
        if (!frame.convertInto(*bgra)) return;
        std::lock_guard lock(mutex);
        latest = bgra;
        // Counted after `latest` is set, so once the test sees three frames the pointer is not
        // null. A frame that fails to convert returns earlier and is not counted.
        ++frames;
    });
    session->setStateHandler([&](CaptureSession::State state, const QString&) { lastState = state; });
    // Both handlers are in place before the start, so no early frame or state change is missed.
    ASSERT_TRUE(session->startRunning());
    ASSERT_TRUE(test::PrivatePipeWire::waitUntil([&] { return frames.load() >= 3; }))
        << "no frames; nodes:\n" << pipeWire->listing(QStringLiteral("Link")).toStdString();
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(latest->width(), 640);
        ASSERT_EQ(latest->height(), 480);
        const QImage image = latest->toImage();
        EXPECT_EQ(image.pixel(320, 240), 0xff00ff00u);
        // The first pixel of the last row: a picture cut short or with a wrong row length would
        // show here even if the centre were right.
        EXPECT_EQ(image.pixel(0, 479), 0xff00ff00u);
    }

    // Set up before the camera stops, since a spy records only signals sent after it was made.
    QSignalSpy disconnected(&discovery, &CaptureDeviceDiscovery::deviceDisconnected);
    pipeWire->stopCamera(camera);
    ASSERT_TRUE(test::PrivatePipeWire::waitUntil([&] { return !find(discovery, QStringLiteral("Test Camera")); }));
    ASSERT_EQ(disconnected.size(), 1);
    EXPECT_EQ(disconnected[0][0].value<CaptureDevice>().nodeId, device.nodeId);
    // Discovery and the session learn of the loss separately, so the session's state gets its own
    // wait.
    ASSERT_TRUE(test::PrivatePipeWire::waitUntil([&] { return lastState.load() == CaptureSession::State::disconnected; }));
    EXPECT_FALSE(session->isRunning());
    // The handlers refer to locals declared after the session, which are destroyed before it, so
    // the session is stopped while they still exist.
    session->stopRunning();
}

// A video source that is no camera (a plain GStreamer stream, as a screen cast or another
// program's output looks) is never listed; a node that says it is a camera is.
TEST_F(PipeWireCameraBackendTest, OnlyCameraNodesAreListed)
{
    CaptureDeviceDiscovery discovery(pipeWireOnly());
    QSignalSpy connected(&discovery, &CaptureDeviceDiscovery::deviceConnected);
    QProcess* stream = pipeWire->startVideoSource();
    QProcess* cast = pipeWire->startVideoSource(QStringLiteral("node.name=screen-cast,node.description=Screen"));
    // A stream given no name of its own appears under the program's name.
    ASSERT_TRUE(pipeWire->waitForNode(QStringLiteral("gst-launch-1.0")));
    ASSERT_TRUE(pipeWire->waitForNode(QStringLiteral("screen-cast")));
    // Started after the others, so listed after they were looked at.
    QProcess* camera = pipeWire->startCamera(QStringLiteral("test-cam"), QStringLiteral("Test Camera"), 0xff00ff00, 320, 240);
    ASSERT_TRUE(test::PrivatePipeWire::waitUntil([&] { return find(discovery, QStringLiteral("Test Camera")).has_value(); }));
    QStringList listed;
    // The signals are checked as well as the list: a stream that was listed briefly and then
    // dropped would be gone from devices() but still recorded here.
    for (const QList<QVariant>& signal : connected) listed << signal[0].value<CaptureDevice>().localizedName;
    EXPECT_EQ(listed, QStringList{QStringLiteral("Test Camera")});
    ASSERT_EQ(discovery.devices().size(), 1u);

    // A camera that goes is dropped; the streams going changes nothing.
    QSignalSpy disconnected(&discovery, &CaptureDeviceDiscovery::deviceDisconnected);
    pipeWire->stopCamera(camera);
    ASSERT_TRUE(test::PrivatePipeWire::waitUntil([&] { return discovery.devices().empty(); }));
    pipeWire->stopCamera(stream);
    pipeWire->stopCamera(cast);
    // Passing false waits for the node to disappear.
    ASSERT_TRUE(pipeWire->waitForNode(QStringLiteral("screen-cast"), false));
    // Lets removals still queued reach discovery; without it a wrong second signal could arrive
    // after the count.
    test::spinEvents();
    EXPECT_EQ(disconnected.size(), 1);
}

// Two nodes of one description are two devices, told apart by id.
TEST_F(PipeWireCameraBackendTest, SameNameTwice)
{
    CaptureDeviceDiscovery discovery(pipeWireOnly());
    QProcess* a = pipeWire->startCamera(QStringLiteral("cam-a"), QStringLiteral("Twin Cam"), 0xffff0000, 320, 240);
    QProcess* b = pipeWire->startCamera(QStringLiteral("cam-b"), QStringLiteral("Twin Cam"), 0xff0000ff, 320, 240);
    auto twins = [&] {
        int n = 0;
        // Adds the comparison's result, 1 for a match and 0 otherwise.
        for (const auto& d : discovery.devices()) n += d.localizedName == QLatin1String("Twin Cam");
        return n;
    };
    ASSERT_TRUE(test::PrivatePipeWire::waitUntil([&] { return twins() == 2; }));
    pipeWire->stopCamera(a);
    ASSERT_TRUE(test::PrivatePipeWire::waitUntil([&] { return twins() == 1; }));
    const auto left = find(discovery, QStringLiteral("Twin Cam"));
    // cam-a was stopped, so cam-b must be left. Removal by description could have dropped the
    // wrong twin.
    EXPECT_EQ(left->uniqueID, "pipewire:cam-b");
    pipeWire->stopCamera(b);
}

// A camera that offers nothing but JPEGs, at 1080p: the session takes MJPEG and hands over
// each JPEG whole, and its pictures decode to the camera's colour at the camera's size.
TEST_F(PipeWireCameraBackendTest, MjpegOnlyCamera)
{
    CaptureDeviceDiscovery discovery(pipeWireOnly());
    test::LogCapture log;
    QProcess* camera = pipeWire->startCamera(QStringLiteral("mjpeg-cam"), QStringLiteral("USB Webcam"), 0xff2080c0, 1920,
                                             1080, test::PrivatePipeWire::Encoding::mjpeg);
    ASSERT_TRUE(test::PrivatePipeWire::waitUntil([&] { return find(discovery, QStringLiteral("USB Webcam")).has_value(); }));
    auto session = find(discovery, QStringLiteral("USB Webcam"))->openSession();
    ASSERT_TRUE(session);

    std::mutex mutex;
    MjpegDecoder decoder(QStringLiteral("USB Webcam"));
    PixelBufferRef latest;
    // Starts as something other than MJPEG, so the check below fails unless a handler call has set
    // it.
    CapturedFrame::Format format = CapturedFrame::Format::BGRx;
    QSize declared;
    std::atomic<int> frames{0};
    session->setFrameHandler([&](const CapturedFrame& frame) {
        // The lock covers the whole handler, because the decoder is also read by the test at the
        // end.
        std::lock_guard lock(mutex);
        format = frame.format;
        declared = QSize(frame.width, frame.height);
        // The compressed picture lies in plane 0, with its length in bytes as the size. The
        // decoder asks the callback for a buffer once it has a geometry.
        latest = decoder.decode(frame.planes[0].data, frame.planes[0].size, frame.presentationTime,
                                [](PixelGeometry geometry) { return PixelBuffer::create(geometry); });
        if (latest) ++frames;
    });
    ASSERT_TRUE(session->startRunning());
    ASSERT_TRUE(test::PrivatePipeWire::waitUntil([&] { return frames.load() >= 3; }))
        << "no frames; links:\n" << pipeWire->listing(QStringLiteral("Link")).toStdString();
    // Stopped before the mutex is taken: if stopping waits for a handler that is itself waiting
    // for the mutex, the reverse order would deadlock.
    session->stopRunning();
    std::lock_guard lock(mutex);
    EXPECT_EQ(format, CapturedFrame::Format::MJPEG);
    // The size announced with the frame, checked apart from the size of the decoded picture below.
    EXPECT_EQ(declared, QSize(1920, 1080));
    ASSERT_EQ(latest->width(), 1920);
    ASSERT_EQ(latest->height(), 1080);
    const QColor centre = QColor::fromRgba(latest->toImage().pixel(960, 540));
    // Within the test camera's range error (see the fixture).
    EXPECT_NEAR(centre.red(), 0x20, 12);
    EXPECT_NEAR(centre.green(), 0x80, 12);
    EXPECT_NEAR(centre.blue(), 0xc0, 12);
    EXPECT_EQ(decoder.droppedFrames(), 0u);
    EXPECT_TRUE(log.contains(QStringLiteral("Camera USB Webcam sends MJPEG at 1920 x 1080")));
    pipeWire->stopCamera(camera);
}
