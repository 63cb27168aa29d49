/*
 * Drives the virtual camera preview with frames the tests supply and checks what it draws. The
 * fixture sets a shared picture feed whose callbacks hand out its own frame and serial and count
 * the watchers, so a test changes the picture by changing those fields and refreshing the view.
 * One test samples drawn pixels and follows the watcher count from show to hide; the other changes
 * the live card and checks the layout picker. The feed, the picker maker and the latest document
 * are shared by the whole process, so the fixture resets them after each test.
 */
#include "app/editor/window/EditorVirtualCameraPreview.h"

#include "app/editor/inspector/InspectorViewMakers.h"
#include "app/editor/window/ProgramPictureView.h"
#include "app/shell/Presentation.h"
#include "app/shell/ProgramPictureFeed.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/views/Badge.h"
#include "tests/app/editor/window/EditorPanelsFixture.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantle;
using namespace vantle::test;

namespace {

// Left half red, right half blue: where each colour lands shows the picture is scaled, not cropped.
QImage knownFrame()
{
    // Half of 1920 is 960: columns 0 to 959 stay red and 960 to 1919 turn blue. 1920 / 1080 is
    // also the 1.7777 shape the drawn picture must keep.
    QImage frame(1920, 1080, QImage::Format_RGB32);
    frame.fill(Qt::red);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = frame.width() / 2; x < frame.width(); ++x) frame.setPixel(x, y, qRgb(0, 0, 255));
    return frame;
}

struct EditorVirtualCameraPreviewTest : ::testing::Test {
    EditorVirtualCameraPreviewTest()
    {
        ProgramPictureFeed feed;
        // Reads the fields at the time of the call, so later changes to the frame and serial reach
        // the view without setting the feed again.
        feed.newest = [this] { return ProgramPictureFeed::Picture{serial, frame}; };
        feed.watch = [this](bool on) { watchers += on ? 1 : -1; };
        ProgramPictureFeed::set(feed);
    }
    // The body runs before the members are destroyed, so the feed lets go of its callbacks while
    // the frame and serial they read still exist.
    ~EditorVirtualCameraPreviewTest() override
    {
        ProgramPictureFeed::set({});
        InspectorViewMakers::installed().layoutPicker = {};
        Presentation::shared().latestDoc = nullptr;
    }

    PanelDocument document;
    QImage frame = knownFrame();
    std::uint64_t serial = 1;
    // Goes up by one when watching starts and down by one when it stops, so 1 means a single watch
    // and 0 a balanced one.
    int watchers = 0;
};

} // namespace

TEST_F(EditorVirtualCameraPreviewTest, ShowsTheProgramPictureBehindALiveBadge)
{
    EditorVirtualCameraPreview preview(document.doc, VideoSourcesState::shared(), Presentation::shared());
    ASSERT_NE(preview.content(), nullptr);
    ASSERT_NE(preview.liveBadge(), nullptr);
    EXPECT_EQ(preview.liveBadge()->text(), "LIVE");
    preview.resize(640, 480);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    EXPECT_EQ(watchers, 1);

    ProgramPictureView* picture = preview.picture();
    picture->refresh();
    const QRectF box = picture->pictureRect();
    EXPECT_NEAR(box.width() / box.height(), 1.777777, 0.01);
    const QImage shown = picture->grab().toImage();
    // Takes fractions of the picture's box, not of the widget, so empty space around the picture
    // does not shift the samples. 0.25 and 0.75 lie in the middle of each colour, well away from
    // the blended edge at 0.5.
    const auto at = [&](double fx, double fy) {
        return shown.pixelColor(int(box.left() + box.width() * fx), int(box.top() + box.height() * fy));
    };
    EXPECT_EQ(at(0.25, 0.5), QColor(Qt::red));
    EXPECT_EQ(at(0.75, 0.5), QColor(0, 0, 255));

    // A new frame replaces the shown one.
    frame.fill(Qt::green);
    // The frame was repainted in place, so its serial goes from 1 to 2 to mark it as a new
    // picture.
    ++serial;
    picture->refresh();
    const QImage next = picture->grab().toImage();
    EXPECT_EQ(next.pixelColor(int(box.center().x()), int(box.center().y())), QColor(Qt::green));

    preview.hide();
    EXPECT_EQ(watchers, 0);
}

TEST_F(EditorVirtualCameraPreviewTest, LayoutPickerFollowsTheLiveCardsSlide)
{
    std::shared_ptr<Card> pickedFor;
    // The maker records the card it was called for in a local, which shows that the picker was
    // built for the live card and not just that one exists.
    InspectorViewMakers::installed().layoutPicker = [&](const std::shared_ptr<TarquelleDoc>&,
                                                        const std::shared_ptr<Card>& card, const std::shared_ptr<Slide>&,
                                                        QWidget* parent) {
        pickedFor = card;
        return new QLabel(QStringLiteral("Layout"), parent);
    };
    EditorVirtualCameraPreview preview(document.doc, VideoSourcesState::shared(), Presentation::shared());
    EXPECT_EQ(preview.layoutPicker(), nullptr);   // nothing is live

    // Selecting a card is not enough to make it live here: its document must also be the
    // presentation's latest one.
    Presentation::shared().latestDoc = document.doc;
    document.doc->script()->selectCard(document.card(1)->id());
    ASSERT_NE(preview.layoutPicker(), nullptr);
    EXPECT_EQ(pickedFor, document.card(1));

    // A live card without a slide has no picker.
    document.card(2)->slide = nullptr;
    document.doc->script()->selectCard(document.card(2)->id());
    EXPECT_EQ(preview.layoutPicker(), nullptr);
}
