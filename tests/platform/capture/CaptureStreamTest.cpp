/*
 * Captures windows and displays of a live X server and checks the pixels that come back. Each test
 * draws plain coloured windows at known places through its own X connection, captures a frame with
 * captureOnce() or streams with start(), and compares single pixels with the colour expected
 * there. Display captures are addressed in screen coordinates, while captures of a window or a
 * source rectangle count from their own top left corner. The last test follows a stream from its
 * first sample to the window's closing, with a mutex and a condition variable between the handlers
 * and the test.
 */
#include "platform/capture/CaptureStream.h"
#include "platform/capture/DisplayList.h"
#include "platform/dispatch/SerialQueue.h"
#include "tests/platform/capture/TestXWindow.h"
#include "tests/support/Prerequisites.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace vantle;
using vantle::test::TestXConnection;
using vantle::test::TestXWindow;

namespace {

// Window colours are 0xRRGGBB without alpha. Captured pixels are read as 0xAARRGGBB and must be
// opaque, so red comes back as 0xffff0000.
constexpr uint32_t red = 0xff0000, blue = 0x0000ff, green = 0x00ff00;

class CaptureStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTLE_SKIP_IF_MISSING(test::missingDisplay());
        ASSERT_TRUE(x.ok()) << "cannot connect to the X display " << std::getenv("DISPLAY");
        auto displays = DisplayList::current();
        ASSERT_TRUE(displays && !displays->empty());
        display = displays->front();
        // The pointer away from every test window, unless a test moves it.
        xcb_warp_pointer(x.get(), XCB_NONE, x.root(), 0, 0, 0, 0, int16_t(display.width() - 1), int16_t(display.height() - 1));
        // XCB buffers its requests, so the pointer's move must reach the server before a test
        // captures.
        x.sync();
    }

    static CaptureStream::Configuration native(bool cursor = false)
    {
        CaptureStream::Configuration configuration;
        configuration.showsCursor = cursor;
        return configuration;
    }
    static uint32_t pixel(const ScreenSample& sample, int px, int py)
    {
        return sample.imageBuffer->toImage().pixel(px, py);
    }
    // A failure is recorded but does not end the test, because an ASSERT cannot be used in a
    // function that returns a value. The caller gets an empty sample instead, so it has to check
    // imageBuffer before reading pixels.
    ScreenSample once(CaptureStream& stream)
    {
        QString error;
        auto sample = stream.captureOnce(&error);
        EXPECT_TRUE(sample) << error.toStdString();
        EXPECT_TRUE(sample && sample->imageBuffer);
        return sample.value_or(ScreenSample{});
    }

    TestXConnection x;
    DisplayInfo display;
    // A member of the fixture, so it outlives the streams that the test bodies create on it.
    SerialQueue queue{QStringLiteral("screen-frame-queue")};
};

TEST_F(CaptureStreamTest, DisplayFrameShowsWhatAWindowDrewThereOpaque)
{
    TestXWindow window(x, 200, 150, 400, 300, red, "Red");
    CaptureStream stream(CaptureStream::Target::ofDisplay(display), native(), queue);
    const ScreenSample sample = once(stream);
    ASSERT_TRUE(sample.imageBuffer);
    EXPECT_EQ(sample.imageBuffer->width(), display.width());
    EXPECT_EQ(sample.imageBuffer->format(), PixelFormat::BGRA);
    EXPECT_EQ(pixel(sample, 200, 150), 0xffff0000u);
    // The window covers x 200 to 599 and y 150 to 449, so this is its last pixel and (600, 450) is
    // the first one diagonally outside.
    EXPECT_EQ(pixel(sample, 599, 449), 0xffff0000u);
    EXPECT_NE(pixel(sample, 600, 450), 0xffff0000u);
    EXPECT_TRUE(sample.presentationTime.isValid());
}

TEST_F(CaptureStreamTest, SourceRectangleNarrowsTheCapture)
{
    TestXWindow window(x, 300, 300, 100, 100, blue, "Blue");
    auto configuration = native();
    configuration.sourceRect = QRectF(300, 300, 100, 100);
    CaptureStream stream(CaptureStream::Target::ofDisplay(display), configuration, queue);
    const ScreenSample sample = once(stream);
    ASSERT_TRUE(sample.imageBuffer);
    EXPECT_EQ(sample.imageBuffer->width(), 100);
    EXPECT_EQ(sample.imageBuffer->height(), 100);
    const QImage image = sample.imageBuffer->toImage();
    // Pixel (0, 0) of the image is (300, 300) on the screen. Both far corners being blue shows
    // that the rectangle is not off by one.
    for (QPoint p : {QPoint(0, 0), QPoint(99, 99), QPoint(50, 20)}) EXPECT_EQ(image.pixel(p), 0xff0000ffu);
}

TEST_F(CaptureStreamTest, CoveredWindowIsStillCapturedWhole)
{
    TestXWindow covered(x, 500, 400, 300, 200, red, "Covered");
    TestXWindow cover(x, 450, 350, 400, 300, blue, "Cover");
    CaptureStream screen(CaptureStream::Target::ofDisplay(display), native(), queue);
    // The point lies inside both windows, and the cover reaches past the other window on each
    // side.
    EXPECT_EQ(pixel(once(screen), 650, 500), 0xff0000ffu);   // on screen the cover shows

    CaptureStream stream(CaptureStream::Target::ofWindow(covered.id()), native(), queue);
    const ScreenSample sample = once(stream);
    ASSERT_TRUE(sample.imageBuffer);
    EXPECT_EQ(sample.imageBuffer->width(), 300);
    EXPECT_EQ(sample.imageBuffer->height(), 200);
    // The same spot as (650, 500) on the screen, now counted from the window's corner at (500,
    // 400): red here, blue above.
    EXPECT_EQ(pixel(sample, 150, 100), 0xffff0000u);
    EXPECT_EQ(pixel(sample, 0, 0), 0xffff0000u);

    covered.resize(500, 100);   // a new backing pixmap: the capture follows it
    covered.raise();
    const ScreenSample resized = once(stream);
    ASSERT_TRUE(resized.imageBuffer);
    EXPECT_EQ(resized.imageBuffer->width(), 500);
    EXPECT_EQ(resized.imageBuffer->height(), 100);
    // The last pixel of the new size lies beyond the old width of 300, so a picture of the old
    // size could not supply it.
    EXPECT_EQ(pixel(resized, 499, 99), 0xffff0000u);
}

TEST_F(CaptureStreamTest, FixedOutputSizeLetterboxesTheContent)
{
    TestXWindow square(x, 0, 0, 400, 400, green, "Square");
    auto configuration = native();
    // The square is scaled by 1080 / 400 = 2.7 to 1080 x 1080. That leaves 840 columns, 420 on
    // each side, so the content spans x 420 to 1499: 410 and 1510 fall in the bars, and (500, 10)
    // shows there is no bar at the top.
    configuration.outputSize = QSize(1920, 1080);
    CaptureStream stream(CaptureStream::Target::ofWindow(square.id()), configuration, queue);
    const ScreenSample sample = once(stream);
    ASSERT_TRUE(sample.imageBuffer);
    EXPECT_EQ(sample.imageBuffer->width(), 1920);
    EXPECT_EQ(sample.imageBuffer->height(), 1080);
    EXPECT_EQ(pixel(sample, 960, 540), 0xff00ff00u);
    EXPECT_EQ(pixel(sample, 410, 540), 0xff000000u);    // the bars left and right
    EXPECT_EQ(pixel(sample, 1510, 540), 0xff000000u);
    EXPECT_EQ(pixel(sample, 500, 10), 0xff00ff00u);
}

TEST_F(CaptureStreamTest, ApplicationCaptureKeepsOnlyThatApplicationsWindows)
{
    TestXWindow ours(x, 100, 100, 200, 200, red, "Ours");
    TestXWindow theirs(x, 400, 100, 200, 200, green, "Theirs");
    const uint32_t otherPid = 1;
    // Both windows are made by this process, so the second is given another process id to make it
    // count as another application's.
    x.setProperty(theirs.id(), x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &otherPid);
    x.sync();
    CaptureStream stream(CaptureStream::Target::ofApplication(display, getpid()), native(), queue);
    const ScreenSample sample = once(stream);
    ASSERT_TRUE(sample.imageBuffer);
    EXPECT_EQ(pixel(sample, 200, 200), 0xffff0000u);
    // Where the other application's window stands the frame is opaque black, neither green nor
    // see-through.
    EXPECT_EQ(pixel(sample, 500, 200), 0xff000000u);
}

TEST_F(CaptureStreamTest, CursorIsDrawnOnlyWhenAskedFor)
{
    TestXWindow window(x, 100, 100, 200, 200, red, "Pointer");
    xcb_warp_pointer(x.get(), XCB_NONE, x.root(), 0, 0, 0, 0, 200, 200);
    x.sync();
    CaptureStream plain(CaptureStream::Target::ofDisplay(display), native(false), queue);
    CaptureStream withCursor(CaptureStream::Target::ofDisplay(display), native(true), queue);
    // The crop starts at (180, 180), so its pixel (20, 20) is the pointer's position (200, 200).
    // Plain red there shows that no cursor was drawn.
    const QImage without = once(plain).imageBuffer->toImage().copy(180, 180, 40, 40);
    const QImage with = once(withCursor).imageBuffer->toImage().copy(180, 180, 40, 40);
    EXPECT_EQ(without.pixel(20, 20), 0xffff0000u);
    // Compares whole crops, because the shape and colours of the cursor depend on the desktop's
    // theme.
    EXPECT_NE(with, without);
}

TEST_F(CaptureStreamTest, ExhaustedPoolDropsTheFrameInsteadOfReusingAHeldOne)
{
    auto configuration = native();
    configuration.queueDepth = 2;
    configuration.sourceRect = QRectF(0, 0, 64, 64);
    CaptureStream stream(CaptureStream::Target::ofDisplay(display), configuration, queue);
    // Both samples stay alive to the end of the test and so hold both buffers of the pool. If one
    // were released, the third capture could succeed.
    const ScreenSample first = once(stream), second = once(stream);
    ASSERT_NE(first.imageBuffer, second.imageBuffer);
    QString error;
    EXPECT_FALSE(stream.captureOnce(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("dropped")));
}

TEST_F(CaptureStreamTest, MissingWindowFailsToStart)
{
    CaptureStream stream(CaptureStream::Target::ofWindow(0x7ffffff0), native(), queue);
    // The error comes back from start() itself, so the caller learns of it without waiting for a
    // handler.
    const auto error = stream.start([](ScreenSample) {});
    ASSERT_TRUE(error);
    EXPECT_FALSE(stream.isRunning());
}

TEST_F(CaptureStreamTest, WindowClosingWhileStreamingEndsTheStreamOnce)
{
    auto window = std::make_unique<TestXWindow>(x, 50, 50, 120, 80, blue, "Closing");
    std::mutex mutex;
    std::condition_variable wake;
    int samples = 0, stops = 0;
    QString reason;
    CaptureStream stream(CaptureStream::Target::ofWindow(window->id()), native(), queue);
    const auto error = stream.start(
        [&](ScreenSample sample) {
            std::lock_guard lock(mutex);
            // A sample may come without a picture; only those with one count as frames.
            if (sample.imageBuffer) ++samples;
            wake.notify_all();
        },
        [&](const QString& why) {
            std::lock_guard lock(mutex);
            ++stops;
            reason = why;
            wake.notify_all();
        });
    ASSERT_FALSE(error) << error->toStdString();
    {
        std::unique_lock lock(mutex);
        // Waits for a first frame, so that the window closes under a stream already delivering and
        // not during its start.
        ASSERT_TRUE(wake.wait_for(lock, std::chrono::seconds(10), [&] { return samples > 0; }));
    }
    window->close();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(wake.wait_for(lock, std::chrono::seconds(10), [&] { return stops > 0; }));
    }
    // An empty job run through the serial queue returns after the jobs queued before it, so the
    // handler that reported the end has finished before the state is read.
    queue.sync([] {});
    EXPECT_FALSE(stream.isRunning());
    EXPECT_TRUE(reason.contains(QStringLiteral("closed")));
    // Stopping a stream that has already ended must not report the end a second time.
    stream.stop();
    EXPECT_EQ(stops, 1);
}

} // namespace
