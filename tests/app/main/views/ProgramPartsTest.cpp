// The running program's parts, made in this process as the application makes them at
// start-up, and reached the way the user reaches them: the menus and the panels.
#include "app/main/ProgramParts.h"

#include "app/audio/AudioState.h"
#include "app/output/ProgramFeedState.h"
#include "app/render/RenderQueue.h"
#include "app/shell/ExtensionState.h"
#include "app/shell/Settings.h"
#include "app/shell/views/StudioOutputMenu.h"
#include "app/sources/WindowStream.h"
#include "tests/platform/capture/TestXWindow.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace vantle {
namespace {

using test::TestXConnection;
using test::TestXWindow;

// The parts, made once for the process as the application makes them: several of the
// parts they install are process-wide and keep following the first ones made.
class ProgramPartsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { parts_ = std::make_unique<ProgramParts>(); }
    void TearDown() override { parts_.reset(); }

private:
    std::unique_ptr<ProgramParts> parts_;
};

[[maybe_unused]] ::testing::Environment* const programParts =
    ::testing::AddGlobalTestEnvironment(new ProgramPartsEnvironment);

// The "Output" menu's "Program Feed" submenu, as the shell's menu bar holds it.
class ProgramFeedMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display: run under scripts/test, which starts Xvfb (Debian package xvfb)";
        ASSERT_TRUE(x_.ok());
        // The pointer, which window frames show, off every test window.
        xcb_warp_pointer(x_.get(), XCB_NONE, x_.root(), 0, 0, 0, 0, 0, 0);
        x_.sync();
        studio_.addItems(&output_);
        for (QAction* item : output_.actions())
            if (item->text() == QLatin1String("Program Feed")) programFeed_ = item->menu();
        ASSERT_TRUE(programFeed_);
    }

    // Opens the submenu until it lists `window` (the screen capture lists the X server's
    // windows on its own poll) and gives the window's row.
    QAction* rowOf(const TestXWindow& window)
    {
        QAction* row = nullptr;
        test::spinUntil(
            [&] {
                emit programFeed_->aboutToShow();
                for (QAction* item : programFeed_->actions())
                    if (item->data().toULongLong() == window.id()) row = item;
                return row != nullptr;
            },
            10000);
        return row;
    }

    // Waits until the feed sends the capture of `window` and gives it.
    std::shared_ptr<const ProgramFeedWindow> awaitFeedOf(const TestXWindow& window)
    {
        std::shared_ptr<const ProgramFeedWindow> fed;
        test::spinUntil(
            [&] {
                const ProgramFeedSource source = ProgramFeedState::shared().activeSource.get();
                const auto stream = source.stream ? std::dynamic_pointer_cast<WindowStream>(source.stream->stream()) : nullptr;
                if (source.kind == ProgramFeedSource::Kind::windowStream && stream && stream->window &&
                    stream->window->windowId == window.id())
                    fed = source.stream;
                return fed != nullptr;
            },
            10000);
        return fed;
    }

    // The newest frame of the feed's window, read on the render queue as the feed reads it.
    static PixelBufferRef awaitFrame(const ProgramFeedWindow& fed)
    {
        PixelBufferRef frame;
        test::spinUntil(
            [&] {
                renderQueue().sync([&] { frame = fed.latestPixelBuffer(); });
                return frame != nullptr;
            },
            10000);
        return frame;
    }

    TestXConnection x_;
    StudioOutputMenu studio_{ExtensionState::shared(), AudioState::shared(), Settings::shared()};
    QMenu output_;
    QMenu* programFeed_ = nullptr;
};

TEST_F(ProgramFeedMenuTest, AChosenWindowIsCapturedFromTheXServerAndTheOneItReplacesStops)
{
    TestXWindow slides(x_, 120, 120, 320, 180, 0x2266cc, "Deck");
    TestXWindow notes(x_, 600, 120, 240, 180, 0xcc4422, "Notes");

    QAction* slidesRow = rowOf(slides);
    ASSERT_TRUE(slidesRow) << "the window never reached the menu";
    slidesRow->trigger();
    std::shared_ptr<const ProgramFeedWindow> fed = awaitFeedOf(slides);
    ASSERT_TRUE(fed) << "choosing the window started no capture";
    const auto stream = std::dynamic_pointer_cast<WindowStream>(fed->stream());
    EXPECT_TRUE(stream->started.get());
    EXPECT_FALSE(stream->audioRouter());   // the feed sends the picture only
    EXPECT_EQ(fed->name(), stream->name());
    EXPECT_TRUE(fed->name().endsWith(QLatin1String(": Deck"))) << fed->name().toStdString();

    const PixelBufferRef frame = awaitFrame(*fed);
    ASSERT_TRUE(frame) << "the capture delivered no frame";
    EXPECT_EQ(frame->toImage().pixel(frame->width() / 2, frame->height() / 2), qRgb(0x22, 0x66, 0xcc));

    // The menu shows the window it sends as the one chosen.
    EXPECT_TRUE(rowOf(slides)->isChecked());
    EXPECT_FALSE(rowOf(notes)->isChecked());

    // Another window takes over, and the capture it replaced ends once let go.
    rowOf(notes)->trigger();
    ASSERT_TRUE(awaitFeedOf(notes)) << "the second window started no capture";
    fed.reset();
    EXPECT_TRUE(test::spinUntil([&] { return !stream->started.get(); }, 10000));
}

} // namespace
} // namespace vantle
