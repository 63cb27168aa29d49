// The live preview of a capture source by name, on the test X server: it runs one silent
// stream of its own for the name, swaps it for the newest name, and stops every stream it
// drops.
#include "app/editor/cards/CaptureNamePreview.h"

#include "app/editor/cards/CardEditorViewMakers.h"
#include "app/editor/cards/CardEditorViews.h"
#include "app/shell/VideoSourcesState.h"

#include "app/sources/ScreenCapture.h"
#include "app/sources/WindowStream.h"
#include "tests/platform/capture/TestXWindow.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QProgressBar>

#include <gtest/gtest.h>

using namespace vantle;
using namespace vantle::test;

namespace {

class CaptureNamePreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTLE_SKIP_IF_MISSING(missingDisplay());
        ASSERT_TRUE(x.ok());
        window = std::make_unique<TestXWindow>(x, 50, 40, 320, 200, 0x2266AA, "Notes");
        refresh();
        ASSERT_TRUE(capture.displays.get() && !capture.displays.get()->empty());
        displayName = capture.displays.get()->front().captureName();
    }
    void refresh()
    {
        bool done = false;
        capture.refresh([&] { done = true; });
        ASSERT_TRUE(spinUntil([&] { return done; }, 10000));
    }
    static bool isWindowStream(const std::shared_ptr<WindowStream>& stream) { return stream && stream->window; }

    TestXConnection x;
    std::unique_ptr<TestXWindow> window;
    ScreenCapture capture{false};
    QString displayName;
    const QString windowName = QStringLiteral("VantleTest: Notes");
};

} // namespace

TEST_F(CaptureNamePreviewTest, ShowsTheNamedSourceAndStopsItsStreamWhenItGoes)
{
    std::shared_ptr<WindowStream> stream;
    {
        CaptureNamePreview preview(displayName, nullptr, capture);
        preview.resize(320, 180);
        EXPECT_EQ(preview.stream(), nullptr);   // nothing before it is on screen
        preview.show();
        stream = preview.stream();
        ASSERT_NE(stream, nullptr);
        EXPECT_FALSE(isWindowStream(stream));
        EXPECT_TRUE(stream->started.get());
        ASSERT_NE(preview.player(), nullptr);
        EXPECT_FALSE(preview.changing());
        EXPECT_TRUE(preview.busyIndicator()->isHidden());   // the first load shows no indicator
        // The preview's stream is its own: the program's streams do not list it.
        EXPECT_TRUE(capture.streams.get().empty());

        preview.setName(displayName);   // the same text does nothing
        EXPECT_FALSE(preview.changing());
        EXPECT_EQ(preview.stream(), stream);
    }
    EXPECT_FALSE(stream->started.get());
}

TEST_F(CaptureNamePreviewTest, ANewNameShowsTheIndicatorThenTheNewSourceAndQuickChangesEndOnTheLatest)
{
    CaptureNamePreview preview(displayName, nullptr, capture);
    preview.show();
    const auto first = preview.stream();
    ASSERT_NE(first, nullptr);

    preview.setName(windowName);
    EXPECT_TRUE(preview.changing());
    EXPECT_FALSE(preview.busyIndicator()->isHidden());   // over the display's last picture
    EXPECT_EQ(preview.stream(), first);
    ASSERT_TRUE(spinUntil([&] { return !preview.changing(); }, 10000));
    EXPECT_FALSE(first->started.get());
    ASSERT_TRUE(isWindowStream(preview.stream()));
    EXPECT_TRUE(preview.busyIndicator()->isHidden());

    // Three names in a row: one stream, of the last name; every earlier one stopped.
    const auto windowStream = preview.stream();
    preview.setName(displayName);
    preview.setName(QStringLiteral("VantleTest: Closed"));
    preview.setName(windowName + QStringLiteral(" "));
    preview.setName(displayName);
    ASSERT_TRUE(spinUntil([&] { return !preview.changing(); }, 10000));
    EXPECT_FALSE(windowStream->started.get());
    ASSERT_NE(preview.stream(), nullptr);
    EXPECT_FALSE(isWindowStream(preview.stream()));
    EXPECT_TRUE(preview.stream()->started.get());
}

TEST_F(CaptureNamePreviewTest, ANameOfNoSourceShowsNothing)
{
    CaptureNamePreview preview(windowName, nullptr, capture);
    preview.show();
    ASSERT_TRUE(isWindowStream(preview.stream()));
    const auto stream = preview.stream();
    window.reset();   // the window closes
    refresh();
    preview.setName(QStringLiteral("VantleTest: Gone"));
    ASSERT_TRUE(spinUntil([&] { return !preview.changing(); }, 10000));
    EXPECT_EQ(preview.stream(), nullptr);
    EXPECT_EQ(preview.player(), nullptr);
    EXPECT_FALSE(stream->started.get());
    EXPECT_TRUE(preview.busyIndicator()->isHidden());
}

TEST_F(CaptureNamePreviewTest, TheInstalledMakerPreviewsThroughTheProgramsScreenCapture)
{
    CardEditorViews::install();
    const auto& make = CardEditorViewMakers::installed().capturePreview;
    ASSERT_TRUE(make);
    ScreenCaptureState::install(nullptr);
    EXPECT_EQ(make(displayName, VideoSourcesState::shared(), nullptr), nullptr);   // no capture running

    ScreenCaptureState::install(&capture);
    std::unique_ptr<QWidget> made(make(displayName, VideoSourcesState::shared(), nullptr));
    ScreenCaptureState::install(nullptr);
    auto* preview = qobject_cast<CaptureNamePreview*>(made.get());
    ASSERT_NE(preview, nullptr);
    preview->show();
    ASSERT_NE(preview->stream(), nullptr);
    EXPECT_TRUE(preview->stream()->started.get());
}

