// The program window paints the newest program frame, black before the first one and for
// frames it cannot show, whatever their size; its strip, resolutions and full screen.
#include "app/output/ProgramFrameTap.h"
#include "app/shell/views/ProgramWindow.h"
#include "platform/core/Defaults.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QEnterEvent>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// The colour reads as 0xAARRGGBB, so 0xFF00FF00 is opaque green and must come back from a painted
// window as qRgb(0, 255, 0).
PixelBufferRef solid(int width, int height, std::uint32_t argb)
{
    auto frame = PixelBuffer::create({PixelFormat::BGRA, width, height});
    frame->fill(argb);
    return frame;
}

class ProgramWindowTest : public ::testing::Test {
protected:
    // The tap is hooked up before a test makes its window. The feed is static, so the destructor
    // empties it while tap_ still exists; otherwise it would outlast the tap it was set up from.
    ProgramWindowTest() { tap_.feedProgramWindows(); }
    ~ProgramWindowTest() override { ProgramPictureFeed::set({}); }

    // Shown in a host window of 320x180, as the scene shows it.
    ProgramWindow* show()
    {
        auto* content = new ProgramWindow;
        // The host takes ownership here, so tests don't delete the window unless its deletion is
        // what they check.
        host_.setCentralWidget(content);
        host_.resize(320, 180);
        host_.show();
        test::spinEvents();
        return content;
    }
    QImage painted(ProgramWindow* window)
    {
        // Refreshing first makes the grab show the frame enqueued just before, without waiting for
        // the window's own repaint.
        window->refresh();
        return window->grab().toImage();
    }

    // Members are destroyed in reverse order: host_ goes first and takes its window with it, while
    // the tap is still alive. Keep the tap declared above the host.
    ProgramFrameTap tap_;
    QMainWindow host_;
};

TEST_F(ProgramWindowTest, PaintsTheNewestFrameAndBlackBeforeAndForFramesItCannotShow)
{
    ProgramWindow* window = show();
    const auto black = QColor(Qt::black).rgb();
    QImage image = painted(window);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), black);

    // The centre shows whether the frame is drawn at all, the edge whether it fills the width. In
    // the 320x180 window a 640x480 frame scales by 180/480 to 240x180, leaving 40 black columns on
    // each side. The NV12 case follows a white frame, so black there also proves that the previous
    // picture is not left standing.
    struct Case {
        const char* what;
        PixelBufferRef frame;
        QRgb centre;
        QRgb edge;   // middle of the left edge
    } cases[] = {
        {"program size", solid(1920, 1080, 0xFFFF0000), qRgb(255, 0, 0), qRgb(255, 0, 0)},
        {"smaller 16:9 frame", solid(64, 36, 0xFF00FF00), qRgb(0, 255, 0), qRgb(0, 255, 0)},
        {"4:3 frame, pillar-boxed", solid(640, 480, 0xFF0000FF), qRgb(0, 0, 255), black},
        {"larger frame", solid(3840, 2160, 0xFFFFFFFF), qRgb(255, 255, 255), qRgb(255, 255, 255)},
        {"NV12 frame", PixelBuffer::create({PixelFormat::NV12, 64, 36}), black, black},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.frame) << c.what;
        tap_.enqueue(c.frame);
        image = painted(window);
        EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), c.centre) << c.what;
        EXPECT_EQ(image.pixel(1, image.height() / 2), c.edge) << c.what;
    }
}

TEST_F(ProgramWindowTest, ShownWindowCountsAsAWatcherOfTheTap)
{
    EXPECT_EQ(tap_.activeStreamsCount(), 0);
    ProgramWindow* window = show();
    EXPECT_EQ(tap_.activeStreamsCount(), 1);
    host_.hide();
    EXPECT_EQ(tap_.activeStreamsCount(), 0);
    // Shown again so that the delete meets a visible window: the count must drop on destruction
    // too, not only on hiding.
    host_.show();
    delete window;
    EXPECT_EQ(tap_.activeStreamsCount(), 0);
}

TEST_F(ProgramWindowTest, ResolutionsTitlesAndWindowSizes)
{
    ASSERT_EQ(ProgramWindow::availableSizes().size(), 4);
    EXPECT_EQ(ProgramWindow::sizeTitle({1920, 1080}), QStringLiteral("1920\u00D71080"));
    // The sizes are pixels divided by the screen's scale: 1920x1080 at 2.0 gives 960x540, while at
    // 1.0 the size is unchanged.
    struct Case {
        QSize pixels;
        double scale;
        QSize window;
    } cases[] = {{{1920, 1080}, 2.0, {960, 540}},
                 {{480, 270}, 2.0, {240, 135}},
                 {{480, 270}, 1.0, {480, 270}},
                 {{1280, 720}, 0.0, {640, 360}}};   // no screen: scale 2
    for (const auto& c : cases)
        EXPECT_EQ(ProgramWindow::windowSizeFor(c.pixels, c.scale), c.window) << c.pixels.width() << "@" << c.scale;

    ProgramWindow* window = show();
    const QPoint origin = host_.pos();
    window->choose({480, 270});
    // Taken from the real screen, so the expectation holds at whatever ratio the test runs:
    // 480x270 at 1, 240x135 at 2.
    const double scale = host_.windowHandle()->screen()->devicePixelRatio();
    EXPECT_EQ(host_.size(), ProgramWindow::windowSizeFor({480, 270}, scale));
    EXPECT_EQ(host_.pos(), origin);
}

TEST_F(ProgramWindowTest, HoverStripAndFullScreen)
{
    ProgramWindow* window = show();
    auto* strip = window->findChild<QWidget*>("ProgramWindowStrip");
    ASSERT_TRUE(strip);
    // The pointer may rest over a freshly shown window, which counts as hovering: start
    // from a pointer that has left it.
    QEvent left(QEvent::Leave);
    // sendEvent delivers before it returns, so the strip can be checked without spinning the event
    // loop.
    QCoreApplication::sendEvent(window, &left);
    EXPECT_FALSE(strip->isVisible());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(window, &enter);
    EXPECT_TRUE(strip->isVisible());
    auto* resolution = strip->findChild<QComboBox*>();
    ASSERT_TRUE(resolution);
    EXPECT_EQ(resolution->count(), 4);
    EXPECT_TRUE(resolution->isVisible());

    // A single click must leave the window as it is; only the double click below switches to full
    // screen.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_FALSE(host_.isFullScreen());
    QTest::mouseDClick(window, Qt::LeftButton, {}, QPoint(100, 100));
    test::spinEvents();
    EXPECT_TRUE(host_.isFullScreen());
    EXPECT_FALSE(resolution->isVisible());   // hidden while in full screen
    window->toggleFullScreen();
    test::spinEvents();
    EXPECT_FALSE(host_.isFullScreen());

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window, &leave);
    EXPECT_FALSE(strip->isVisible());
}

TEST_F(ProgramWindowTest, TheStripClosesTheWindowAndRemembersItsPlace)
{
    ProgramWindow* window = show();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(window, &enter);
    QPushButton* close = nullptr;
    // The button is found by its label, so renaming it breaks this lookup.
    for (auto* b : window->findChildren<QPushButton*>())
        if (b->text() == "Close") close = b;
    ASSERT_TRUE(close);
    close->click();
    // Closing from the strip takes down the whole host window, not just the content inside it.
    EXPECT_FALSE(host_.isVisible());
    EXPECT_TRUE(Defaults::standard().dataValue(ProgramWindow::kGeometryKey).has_value());
}

} // namespace
} // namespace vantle
