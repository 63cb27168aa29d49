// The document window's live preview in the running program, with no camera helper
// installed or running: presenting the document shows the program as composed, the live
// slide's own colours, in the preview that replaces the card editor.
#include "tests/app/main/RunningProgram.h"

#include "app/editor/window/EditorVirtualCameraPreview.h"
#include "app/editor/window/ProgramPictureView.h"
#include "app/model/SlideDesign.h"
#include "app/model/TarquelleDoc.h"
#include "app/model/TarquelleDocConfiguration.h"
#include "app/output/CameraExtensionDevice.h"
#include "app/shell/Presentation.h"
#include "app/shell/VirtualCameraRenderer.h"
#include "tests/support/AudioSession.h"
#include "tests/support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class LivePreviewWiringTest : public test::AudioSessionSuite {};

// How many pixels of `picture`, inside `box`, show the design's green, give or take the
// conversions between the slide and the screen.
int greenPixels(const QImage& picture, const QRect& box)
{
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); y += 2)
        for (int x = box.left(); x <= box.right(); x += 2) {
            const QColor c = picture.pixelColor(x, y);
            if (c.green() > 190 && c.red() < 70 && c.blue() < 70) ++count;
        }
    return count;
}

TEST_F(LivePreviewWiringTest, PresentingWithoutTheCameraHelperShowsTheLiveSlideInThePreview)
{
    test::RunningProgram program;
    VirtualCameraRenderer::shared().start();   // as the application does once launched
    ASSERT_EQ(CameraExtensionDevice::extensionDevice(), nullptr) << "a camera helper is serving";
    std::shared_ptr<TarquelleDoc> doc;
    DocumentWindow* window = program.openNewDocument(
        [&doc] {
            // The title stands on one green area: the only green the program shows.
            auto configuration = TarquelleDoc::defaultConfiguration();
            configuration->slideDesign = std::make_shared<SlideDesign>(
                QStringLiteral("Green"), SlideDesign::Color{0, 1, 0, 1}, SlideDesign::BackgroundStyle::union_);
            doc = TarquelleDoc::fromText(QStringLiteral("# Welcome\nGood evening."), configuration);
            return doc;
        },
        true);
    ASSERT_NE(window, nullptr);
    window->resize(1280, 800);

    Presentation::shared().next(doc);
    EditorVirtualCameraPreview* preview = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        preview = window->findChild<EditorVirtualCameraPreview*>();
        return preview && preview->isVisible();
    }, 10000)) << "the live preview did not replace the card editor";
    ProgramPictureView* picture = preview->picture();
    ASSERT_NE(picture, nullptr);

    QImage shown;
    QRect box;
    const bool green = test::spinUntil(
        [&] {
            shown = picture->grab().toImage();
            box = picture->pictureRect().toAlignedRect().intersected(shown.rect());
            return greenPixels(shown, box) > 0;
        },
        15000);
    Presentation::shared().finish();
    test::spinEvents();
    ASSERT_TRUE(green) << "the preview does not show the live slide; centre "
                       << shown.pixelColor(box.center()).name().toStdString();
    // Outside the title's area the program is black, as the composed picture is with no camera.
    EXPECT_EQ(shown.pixelColor(box.left() + 4, box.top() + 4), QColor(Qt::black));
}

} // namespace
} // namespace vantle
