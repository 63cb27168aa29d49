/*
 * Opens capture streams on a live X display and checks the frames, names, zooms, audio and endings
 * they produce. The fixture connects to X, takes the first listed display and resets the shared
 * zoom, so a test starts from the identity transform. Windows filled with one flat colour give the
 * captures known content, and frames are fetched by running nextPixelBuffer on the render queue.
 * The shared zoom and the stored defaults outlive a fixture, so a test that changes them puts them
 * back in its last lines.
 */
#include "app/sources/WindowStream.h"

#include "app/render/RenderQueue.h"
#include "app/shell/AppState.h"
#include "platform/capture/DisplayList.h"
#include "platform/capture/WindowList.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "tests/platform/capture/TestXWindow.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Prerequisites.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <thread>

using namespace vantle;
using vantle::test::TestXConnection;
using vantle::test::TestXWindow;

namespace {

// Blocks until the render queue has run the lambda, which is why the lambda may write to a local
// by reference. The result is null as long as the stream has no picture to give.
std::shared_ptr<PixelBuffer> frameOf(WindowStream& stream)
{
    std::shared_ptr<PixelBuffer> frame;
    renderQueue().sync([&] { frame = stream.nextPixelBuffer(); });
    return frame;
}

// Waits (running the main loop) until the render queue holds a frame from the stream.
std::shared_ptr<PixelBuffer> awaitFrame(WindowStream& stream)
{
    std::shared_ptr<PixelBuffer> frame;
    // The assignment inside the condition keeps the very frame that ended the wait, so nothing is
    // fetched twice. If the limit passes first, a null pointer goes back and the caller's
    // ASSERT_TRUE reports it.
    vantle::test::spinUntil([&] { return (frame = frameOf(stream)) != nullptr; }, 10000);
    return frame;
}

class WindowStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the connection check, so that a machine without a display skips the test
        // instead of failing it at x.ok().
        VANTLE_SKIP_IF_MISSING(test::missingDisplay());
        ASSERT_TRUE(x.ok());
        auto displays = DisplayList::current();
        ASSERT_TRUE(displays && !displays->empty());
        display = displays->front();
        AppState::shared().setSharedContentTransform(AffineTransform::identity());
        // The pointer (which frames show) into a corner no test draws in.
        xcb_warp_pointer(x.get(), XCB_NONE, x.root(), 0, 0, 0, 0, int16_t(display.width() - 1), int16_t(display.height() - 1));
        x.sync();
    }
    // Looks the window up by its X id in a fresh listing. A failed listing counts as an empty one
    // and ends in the same failure as an absent window. ADD_FAILURE does not stop the test, which
    // goes on with an empty WindowInfo.
    WindowInfo describe(const TestXWindow& window)
    {
        QString error;
        auto windows = WindowList::current(&error);
        for (const WindowInfo& info : windows.value_or(std::vector<WindowInfo>{}))
            if (info.windowId == window.id()) return info;
        ADD_FAILURE() << "window not listed";
        return {};
    }

    TestXConnection x;
    DisplayInfo display;
};

TEST_F(WindowStreamTest, DisplayStreamDeliversProgramSizedFramesToTheRenderQueue)
{
    TestXWindow window(x, 0, 0, display.width(), display.height(), 0x336699, "Backdrop");
    QString error;
    auto stream = WindowStream::make(display, &error);
    ASSERT_TRUE(stream) << error.toStdString();
    EXPECT_TRUE(stream->started.get());
    EXPECT_EQ(stream->name(), display.captureName());
    EXPECT_TRUE(stream->presentationIdentifier().startsWith(display.captureName()));
    EXPECT_EQ(stream->presentationIdentifier().size(), display.captureName().size() + 36);
    EXPECT_FALSE(stream->title());
    EXPECT_EQ(stream->videoTransform(), AffineTransform::identity());

    const auto frame = awaitFrame(*stream);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width(), WindowStream::outputWidth);
    EXPECT_EQ(frame->height(), WindowStream::outputHeight);
    // QImage::pixel returns 0xAARRGGBB, so the window's 0x336699 comes back with an opaque 0xff in
    // front.
    EXPECT_EQ(frame->toImage().pixel(960, 540), 0xff336699u);
    ASSERT_TRUE(stream->latestSampleBuffer());

    stream->stop();
    EXPECT_FALSE(stream->started.get());
    // Read anew instead of compared with frame, because further pictures may have arrived between
    // that fetch and the stop.
    const auto last = frameOf(*stream);   // the last frame stays, and no other comes
    EXPECT_TRUE(last);
    EXPECT_EQ(frameOf(*stream), last);
}

TEST_F(WindowStreamTest, ZoomNarrowsTheDisplayCaptureInDisplayUnits)
{
    auto stream = WindowStream::make(display);
    ASSERT_TRUE(stream);
    const double w = display.width(), h = display.height();
    // The size is 1920 by 1080 divided by the scale, whatever the display measures, while the
    // origin is a share of the display: x = -tx / a * width, y = -ty / d * height. In the third
    // case 0.25 / 2 = 0.125 and 0.5 / 2 = 0.25, so a display of 1600 by 1200 gives the origin
    // (200, 300) and the size 960 by 540.
    struct Case {
        AffineTransform zoom;
        QRectF expected;
    } cases[] = {
        {AffineTransform::identity(), QRectF(0, 0, 1920, 1080)},
        {AffineTransform::scale(2, 2), QRectF(0, 0, 960, 540)},
        {AffineTransform{2, 0, 0, 2, -0.25, -0.5}, QRectF(0.125 * w, 0.25 * h, 960, 540)},
    };
    for (const Case& c : cases) {
        stream->applyZoom(c.zoom);
        ASSERT_TRUE(stream->sourceRect());
        EXPECT_NEAR(stream->sourceRect()->x(), c.expected.x(), 1e-6);
        EXPECT_NEAR(stream->sourceRect()->y(), c.expected.y(), 1e-6);
        EXPECT_NEAR(stream->sourceRect()->width(), c.expected.width(), 1e-6);
        EXPECT_NEAR(stream->sourceRect()->height(), c.expected.height(), 1e-6);
    }
    // The shared-content transform is followed as it changes.
    AppState::shared().setSharedContentTransform(AffineTransform::scale(4, 4));
    ASSERT_TRUE(stream->sourceRect());
    EXPECT_NEAR(stream->sourceRect()->width(), 480, 1e-6);
    AppState::shared().setSharedContentTransform(AffineTransform::identity());
}

TEST_F(WindowStreamTest, StreamMadeOffTheMainThreadBelongsToItAndFollowsTheZoomThere)
{
    std::shared_ptr<WindowStream> stream;
    // The maker thread runs no event loop and ends here, so an object bound to it would get no
    // queued calls; the thread check below guards against that.
    std::thread maker([&] { stream = WindowStream::make(display); });
    maker.join();
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->thread(), QCoreApplication::instance()->thread());
    vantle::test::spinEvents();   // where it takes up the zoom
    AppState::shared().setSharedContentTransform(AffineTransform::scale(2, 2));
    ASSERT_TRUE(stream->sourceRect());
    EXPECT_NEAR(stream->sourceRect()->width(), 960, 1e-6);
    AppState::shared().setSharedContentTransform(AffineTransform::identity());
}

TEST_F(WindowStreamTest, WindowStreamIsNamedAndRoutedByItsWindowFromTheStart)
{
    TestXWindow window(x, 100, 100, 320, 240, 0xaa0000, "Notes");
    const QString name = QStringLiteral("VantleTest: Notes");
    // A zoom saved for this window is restored at start-up (not the one under "transform-").
    Defaults::standard().setValue(QStringLiteral("transform-") + name,
                                  Json{{"a", 2}, {"b", 0}, {"c", 0}, {"d", 2}, {"tx", 0}, {"ty", 0}});
    // The scale of 3 sets this record apart from the window's own 2, so the shared transform
    // checked below tells which key was read.
    Defaults::standard().setValue(QStringLiteral("transform-"), Json{{"a", 3}, {"b", 0}, {"c", 0}, {"d", 3}, {"tx", 0}, {"ty", 0}});
    // Installed before make, since the refused zoom is logged while the stream is being built.
    vantle::test::LogCapture log;
    QString error;
    auto stream = WindowStream::make(describe(window), true, &error);
    ASSERT_TRUE(stream) << error.toStdString();
    EXPECT_EQ(stream->name(), name);
    EXPECT_EQ(stream->title(), QStringLiteral("Notes"));
    ASSERT_TRUE(stream->audioRouter());
    EXPECT_EQ(stream->audioRouter()->sourceId(), name);
    EXPECT_EQ(AppState::shared().sharedContentTransform(), AffineTransform::scale(2, 2));
    // A window has no display: zooms are refused, with the log line.
    EXPECT_TRUE(log.contains(QStringLiteral("couldn't set zoom transform ")));
    EXPECT_FALSE(stream->sourceRect());

    const auto frame = awaitFrame(*stream);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->toImage().pixel(960, 540), 0xffaa0000u);
    AppState::shared().setSharedContentTransform(AffineTransform::identity());
    Defaults::standard().remove(QStringLiteral("transform-") + name);
    Defaults::standard().remove(QStringLiteral("transform-"));
}

TEST_F(WindowStreamTest, SavedZoomNeedsAllSixNumbers)
{
    TestXWindow window(x, 0, 0, 100, 100, 0x00aa00, "Zoomed");
    auto stream = WindowStream::make(describe(window), false);
    ASSERT_TRUE(stream);
    const QString key = QStringLiteral("transform-VantleTest: Zoomed");
    const AffineTransform zoom{1.5, 0, 0, 1.5, 0.1, -0.2};
    stream->saveZoom(zoom);
    EXPECT_EQ(stream->savedZoom(), zoom);

    const Json broken[] = {
        Json{{"a", 1}, {"b", 0}, {"c", 0}, {"d", 1}, {"tx", 0}},                 // no "ty"
        Json{{"a", "1"}, {"b", 0}, {"c", 0}, {"d", 1}, {"tx", 0}, {"ty", 0}},    // a text
        Json::array({1, 0, 0, 1, 0, 0}),                                         // not a dictionary
    };
    // Each record overwrites the one before under the same key and breaks one rule only.
    for (const Json& record : broken) {
        Defaults::standard().setValue(key, record);
        EXPECT_FALSE(stream->savedZoom()) << record.dump();
    }
    // A valid record goes in first, so the empty result afterwards comes from the removal and not
    // from the last broken record.
    stream->saveZoom(zoom);
    stream->saveZoom(std::nullopt);
    EXPECT_FALSE(Defaults::standard().contains(key));
    EXPECT_FALSE(stream->savedZoom());
}

TEST_F(WindowStreamTest, SampleHandlingKeepsTheLastPictureAndOrder)
{
    auto stream = WindowStream::make(display);
    ASSERT_TRUE(stream);
    stream->stop();   // only the samples fed here from now on
    // Waits out what the capture had already queued, so that no late frame mixes with the samples
    // fed below.
    renderQueue().sync([] {});
    auto first = PixelBuffer::create({PixelFormat::BGRA, 16, 16});
    auto second = PixelBuffer::create({PixelFormat::BGRA, 16, 16});
    stream->didOutputScreenSample({first, MediaTime::fromSeconds(1, 600)});
    stream->didOutputScreenSample({second, MediaTime::fromSeconds(2, 600)});
    EXPECT_EQ(frameOf(*stream), second);   // in the order received

    stream->didOutputScreenSample({nullptr, MediaTime::fromSeconds(3, 600)});   // idle
    EXPECT_EQ(frameOf(*stream), second);
    ASSERT_TRUE(stream->latestSampleBuffer());
    // The latest sample and the picture part ways here: the idle sample becomes the latest
    // although it has no image, while the frame read stays the second buffer.
    EXPECT_FALSE(stream->latestSampleBuffer()->imageBuffer);

    stream->videoEnabled = false;
    stream->didOutputScreenSample({first, MediaTime::fromSeconds(4, 600)});
    EXPECT_EQ(frameOf(*stream), second);
}

TEST_F(WindowStreamTest, AudioReachesTheSinkOnlyWhileEnabled)
{
    auto stream = WindowStream::make(display);   // a display stream has no audio
    ASSERT_TRUE(stream);
    EXPECT_FALSE(stream->audioRouter());
    int delivered = 0;
    stream->setAudioSink([&](const float*, int frames) { delivered += frames; });
    const float samples[8] = {};
    // A sink is set but audioEnabled has not been switched on, so these four frames are dropped.
    stream->didOutputAudio(samples, 4);
    EXPECT_EQ(delivered, 0);
    stream->audioEnabled = true;
    stream->didOutputAudio(samples, 4);
    EXPECT_EQ(delivered, 4);
}

TEST_F(WindowStreamTest, ClosedWindowStopsTheStreamAndKeepsTheLastFrame)
{
    auto window = std::make_unique<TestXWindow>(x, 10, 10, 200, 100, 0x0000aa, "Short-lived");
    auto stream = WindowStream::make(describe(*window), false);
    ASSERT_TRUE(stream);
    QSignalSpy stopped(stream.get(), &WindowStream::stoppedWithError);
    const auto frame = awaitFrame(*stream);
    ASSERT_TRUE(frame);
    window->close();
    ASSERT_TRUE(vantle::test::spinUntil([&] { return stopped.count() > 0; }, 10000));
    EXPECT_FALSE(stream->started.get());
    EXPECT_TRUE(frameOf(*stream));
    // Stopping a stream that has already ended must not signal again, so the count stays at 1.
    stream->stop();
    EXPECT_EQ(stopped.count(), 1);
}

TEST_F(WindowStreamTest, PlainStreamCapturesItsRectangleAtItsOwnSizeAndIgnoresZoom)
{
    TestXWindow window(x, 40, 40, 200, 200, 0x777700, "Plain");
    // The fractions tell cutting from rounding: a width of 100.7 gives a frame 100 wide, where
    // rounding would give 101. The source rectangle itself keeps its fractions.
    auto stream = WindowStream::make(QStringLiteral("demo"), CaptureStream::Target::ofDisplay(display),
                                     QRectF(50, 50, 100.7, 60.2));
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->presentationIdentifier(), QStringLiteral("demo"));
    EXPECT_EQ(stream->name(), QString());
    const auto frame = awaitFrame(*stream);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width(), 100);
    EXPECT_EQ(frame->height(), 60);
    AppState::shared().setSharedContentTransform(AffineTransform::scale(2, 2));
    EXPECT_EQ(stream->sourceRect(), QRectF(50, 50, 100.7, 60.2));
    AppState::shared().setSharedContentTransform(AffineTransform::identity());
}

} // namespace
