// The program tile: prompt or picture, what the teleprompter window's tile shows, and
// what a dropped file does.
#include "app/output/CameraExtensionInstaller.h"
#include "app/output/CameraPreview.h"
#include "app/output/ProgramFeedState.h"
#include "app/output/ProgramFrameTap.h"
#include "app/shell/ScreenCaptureState.h"
#include "platform/core/Defaults.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Builds preview tiles on a real feed state, installer and frame tap, with settings in a temporary
// folder and a plain subclass standing in for screen capture. Whether the virtual camera exists is
// answered by a callback that reads a local flag, so a test can flip it under a living tile. Drops
// are handed over as hand-made events, and lists filled by the handlers show which kind was
// chosen.
class FakeScreenCapture : public ScreenCaptureState {};

// Hands a drop straight to the tile, as the window does once a drag entered it.
class DroppablePreview : public CameraPreview {
public:
    using CameraPreview::CameraPreview;
    // QWidget's dropEvent is protected, so this public call is how a test reaches it.
    void drop(QDropEvent* event) { dropEvent(event); }
};

class CameraPreviewTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the settings path needs the
    // folder, and the feed is built from the store and the screen.
    QTemporaryDir dir_;
    Defaults store_{dir_.filePath("defaults.json")};
    FakeScreenCapture screen_;
    ProgramFeedState feed_{store_, screen_};
    CameraExtensionInstaller installer_{store_};
    ProgramFrameTap tap_;
};

TEST(CameraPreviewDropTest, ExtensionsAreComparedLowerCased)
{
    using K = CameraPreview::DropKind;
    struct Case {
        const char* file;
        K kind;
    } cases[] = {{"/a/look.cube", K::lut},  {"/a/LOOK.CUBE", K::lut},   {"/a/clip.MOV", K::movie},
                 {"/a/clip.webm", K::movie}, {"/a/p.HEIC", K::image},   {"/a/p.jpeg", K::image},
                 {"/a/notes.txt", K::none},  {"/a/no-extension", K::none}};
    for (const auto& c : cases) EXPECT_EQ(CameraPreview::dropKind(QUrl::fromLocalFile(c.file)), c.kind) << c.file;
}

TEST_F(CameraPreviewTest, PromptWithoutTheVirtualCameraAndTheTeleprompterTileFollowsTheFeed)
{
    bool present = false;
    CameraPreview landing(false, feed_, installer_, tap_);
    landing.setVirtualCameraPresent([&] { return present; });
    EXPECT_TRUE(landing.showsPrompt());
    present = true;
    // Changing the captured flag sends no signal, so the tile is told to look again.
    landing.refresh();
    EXPECT_FALSE(landing.showsPrompt());

    present = false;
    CameraPreview teleprompter(true, feed_, installer_, tap_);
    teleprompter.setVirtualCameraPresent([&] { return present; });
    EXPECT_TRUE(teleprompter.showsPrompt());
    // The camera is still absent at this point, so it is the source alone that removes the
    // teleprompter's prompt.
    feed_.activeSource.set(ProgramFeedSource::none());
    EXPECT_FALSE(teleprompter.showsPrompt());   // nothing to show, not even the prompt
    EXPECT_TRUE(landing.showsPrompt());         // outside it, always the virtual camera
}

TEST_F(CameraPreviewTest, OnlyTheFirstDroppedFileIsUsed)
{
    DroppablePreview preview(false, feed_, installer_, tap_);
    QList<QUrl> luts, movies, images;
    preview.setDropHandlers({[&](const QUrl& u) { luts << u; }, [&](const QUrl& u) { movies << u; },
                             [&](const QUrl& u) { images << u; }});
    QMimeData data;
    // Both files are of a supported kind, so the empty LUT list below proves that the second was
    // passed over for its position, not its type.
    data.setUrls({QUrl::fromLocalFile("/m/Clip.MP4"), QUrl::fromLocalFile("/m/look.cube")});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    preview.drop(&drop);
    EXPECT_EQ(movies, QList<QUrl>{QUrl::fromLocalFile("/m/Clip.MP4")});
    EXPECT_TRUE(luts.isEmpty());
    EXPECT_TRUE(images.isEmpty());
}

} // namespace
} // namespace vantle
