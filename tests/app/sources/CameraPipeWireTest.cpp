#include "app/render/RenderQueue.h"
#include "app/sources/CameraLayerControl.h"
#include "app/sources/CaptureDeviceStream.h"
#include "app/sources/VideoSources.h"
#include "app/sources/VirtualCameraAudience.h"
#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "platform/media/CaptureDeviceDiscovery.h"
#include "tests/platform/media/PipeWireFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace vantle;

namespace {

class CountedAudience final : public VirtualCameraAudience {
public:
    int activeStreamsCount() const override { return count.load(); }
    std::atomic<int> count{0};
};

class CameraPipeWireTest : public test::PrivatePipeWireSuite {
protected:
    void SetUp() override
    {
        PrivatePipeWireSuite::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        VirtualCameraAudience::setCurrent(nullptr);
    }
    void TearDown() override { VirtualCameraAudience::setCurrent(nullptr); }

    // A fresh store (no camera chosen) and PipeWire's cameras, for the sources under test.
    VideoSources::Dependencies dependencies()
    {
        store = std::make_unique<Defaults>(folder.filePath(QStringLiteral("defaults.json")));
        CaptureDeviceDiscovery::Options options;
        options.v4l2 = false;
        discovery = std::make_unique<CaptureDeviceDiscovery>(options);
        VideoSources::Dependencies deps;
        deps.store = store.get();
        deps.discovery = discovery.get();
        return deps;
    }

    QTemporaryDir folder;
    std::unique_ptr<Defaults> store;
    std::unique_ptr<CaptureDeviceDiscovery> discovery;
};

QStringList names(const VideoSources& sources)
{
    QStringList list;
    for (const auto& s : sources.videoSources.get()) list << s.displayName();
    return list;
}

// The pixel the frame clock would show next, read on the render queue; 0 when none.
QRgb nextPixel(CaptureDeviceStream& stream)
{
    QRgb pixel = 0;
    renderQueue().sync([&] {
        if (const auto frame = stream.nextPixelBuffer()) pixel = frame->toImage().pixel(frame->width() / 2, frame->height() / 2);
    });
    return pixel;
}

} // namespace

// A camera node appears in the source list by name (the program's own virtual camera
// does not, but is found as the virtual camera), becomes the main camera, and its colour
// reaches the frame clock only while the virtual camera is watched. Unplugging it drops
// it from the list and leaves the stream saying so.
TEST_F(CameraPipeWireTest, CameraToFrameClockAndUnplug)
{
    auto audience = std::make_shared<CountedAudience>();
    VideoSources::Dependencies deps = dependencies();
    deps.makeExtensionDevice = [audience](const CaptureDevice&) { return audience; };
    VideoSources sources(deps);

    pipeWire->startCamera(QStringLiteral("vantle-output"), QStringLiteral("Vantle Kestrune Stream"), 0xff808080, 320, 240);
    ASSERT_TRUE(test::PrivatePipeWire::waitUntil([&] { return sources.extensionDevice() != nullptr; }));
    logLine(QStringLiteral("TEST: virtual camera known, starting the camera"));
    QProcess* camera = pipeWire->startCamera(QStringLiteral("test-cam"), QStringLiteral("Test Camera"), 0xff00ff00);
    ASSERT_TRUE(test::PrivatePipeWire::waitUntil([&] { return names(sources).contains(QStringLiteral("Test Camera")); }));
    EXPECT_EQ(names(sources), QStringList{QStringLiteral("Test Camera")});
    ASSERT_EQ(sources.mainCamera->displayName(), "Test Camera");
    const auto stream = std::dynamic_pointer_cast<CaptureDeviceStream>(sources.mainCamera->captureStream());
    ASSERT_TRUE(stream);
    EXPECT_FALSE(stream->isRunning()) << "nobody watches the virtual camera yet";

    // A client opens the virtual camera: the program output starts the active sources.
    audience->count = 1;
    for (const SourceSelection& s : sources.activeSources.get())
        if (!s.isRunning()) s.start();
    ASSERT_TRUE(test::PrivatePipeWire::waitUntil([&] { return nextPixel(*stream) == 0xff00ff00u; }));

    // The client leaves: frames stop joining the queue (the last one stays on screen).
    audience->count = 0;
    std::size_t queued = 0;
    ASSERT_TRUE(test::PrivatePipeWire::waitUntil([&] {
        nextPixel(*stream);
        renderQueue().sync([&] { queued = stream->queuedFrameCount(); });
        return queued == 1;
    }));
    audience->count = 1;

    pipeWire->stopCamera(camera);
    ASSERT_TRUE(test::PrivatePipeWire::waitUntil([&] { return names(sources).isEmpty(); }));
    ASSERT_TRUE(test::PrivatePipeWire::waitUntil(
        [&] { return stream->captureState.get() == CaptureSession::State::disconnected; }));
    EXPECT_FALSE(stream->isRunning());
    EXPECT_EQ(sources.mainCamera->displayName(), "Test Camera") << "the selection keeps its stream";
    sources.mainCamera->stop();
    EXPECT_EQ(nextPixel(*stream), 0u);
}

// Started with no camera chosen while another program's video stream is there (a
// Video/Source named after gst-launch-1.0), the program never takes that stream for its
// main camera: it waits for a camera and takes that.
TEST_F(CameraPipeWireTest, AVideoStreamIsNeverTheMainCamera)
{
    test::LogCapture log;
    VideoSources sources(dependencies());

    QProcess* stream = pipeWire->startVideoSource();
    ASSERT_TRUE(pipeWire->waitForNode(QStringLiteral("gst-launch-1.0")));
    QProcess* camera = pipeWire->startCamera(QStringLiteral("test-cam"), QStringLiteral("Test Camera"), 0xff00ff00, 320, 240);
    ASSERT_TRUE(test::PrivatePipeWire::waitUntil([&] { return sources.mainCamera->displayName() == QStringLiteral("Test Camera"); }));
    EXPECT_EQ(names(sources), QStringList{QStringLiteral("Test Camera")});
    EXPECT_TRUE(log.lines().filter(QStringLiteral("gst-launch-1.0")).isEmpty()) << log.lines().join(u'\n').toStdString();
    pipeWire->stopCamera(camera);
    pipeWire->stopCamera(stream);
}
