// The card media preview on a real generated movie in a document package: it opens at
// the item's start and halts at its end, draws at the item's opacity, opens its trimming
// bar when the item's trimming flag is raised, writes confirmed trims back as one undo
// step (undo and redo round-trip, cancel writes nothing), and shows a message for a movie
// that is missing or unreadable without touching the document.
#include "app/editor/cards/BigVideoPreview.h"
#include "app/sources/views/TrimmingBar.h"
#include "app/model/MediaItem.h"
#include "app/shell/views/DocumentWindowState.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/UndoManager.h"
#include "platform/media/MoviePlayer.h"
#include "tests/app/editor/window/DocumentSnapshot.h"
#include "tests/app/editor/window/EditorPanelsFixture.h"
#include "tests/platform/media/GeneratedMovies.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vantle;
using namespace vantle::test;

namespace {

class BigVideoPreviewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        movies = new GeneratedMovies;
        ASSERT_TRUE(movies->makeColourMovie(QStringLiteral("colours.mp4"), 0));
    }
    static void TearDownTestSuite()
    {
        delete movies;
        movies = nullptr;
    }

    // The card's slide plays `name`, whose bytes are `contents` in the package ("Media").
    void SetUp() override { useMovie(QStringLiteral("clip.mp4"), movieBytes()); }
    static QByteArray movieBytes()
    {
        QFile file(movies->path(QStringLiteral("colours.mp4")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void useMovie(const QString& name, const std::optional<QByteArray>& contents)
    {
        item = std::make_shared<MediaItem>(name, QStringLiteral("public.mpeg-4"), std::nullopt, nullptr, false,
                                           std::nullopt, false, MediaTime::zero(), MediaItem::FollowAction::pause,
                                           0.7f, 1.0f, 1.0f);
        document.card(0)->slide.get()->mediaItem.set(item);
        if (contents) document.doc->container()->setChild(name, FileWrapper::regularFile(*contents));
    }
    void show()
    {
        preview = std::make_unique<BigVideoPreview>(document.card(0), document.card(0)->slide.get(), item, &state,
                                                    document.doc->undoManager());
        preview->resize(480, 360);
        preview->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
    }
    // Waits until the preview shows the colour of the movie's `segment` (a third of a second each).
    bool showsSegment(int segment) const
    {
        return spinUntil([&] {
            const QImage frame = preview->playerView()->currentFrame();
            return !frame.isNull() &&
                   colourNear(frame.pixel(frame.width() / 2, frame.height() / 2), movieSegmentColours[segment].rgb);
        }, 20000);
    }
    QRgb centreOfPicture() const
    {
        preview->playerView()->repaint();
        const QImage shot = preview->playerView()->grab().toImage();
        return shot.pixel(shot.width() / 2, shot.height() / 3);
    }
    DocumentSnapshot snapshot() const { return DocumentSnapshot::of(*document.doc); }

    static GeneratedMovies* movies;
    PanelDocument document{1};
    DocumentWindowState state{document.doc, std::nullopt};
    std::shared_ptr<MediaItem> item;
    std::unique_ptr<BigVideoPreview> preview;
};

GeneratedMovies* BigVideoPreviewTest::movies = nullptr;

TEST_F(BigVideoPreviewTest, OpensAtTheStartAndHaltsAtTheEnd)
{
    item->startTime = MediaTime::fromSeconds(1, 600);
    item->endTime = MediaTime::fromSeconds(2, 600);
    show();
    ASSERT_TRUE(preview->playerView());
    EXPECT_FALSE(preview->playerView()->isPlaying());   // nothing plays by itself
    EXPECT_TRUE(showsSegment(3));                        // 1.0 s is the fourth third
    EXPECT_DOUBLE_EQ(preview->playerView()->reversePlaybackEndTime(), 1.0);
    EXPECT_EQ(preview->playerView()->forwardPlaybackEndTime(), 2.0);

    preview->playerView()->playButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !preview->playerView()->isPlaying(); }, 20000));
    EXPECT_NEAR(preview->playerView()->currentTime(), 2.0, 0.05);
    const QImage last = preview->playerView()->currentFrame();
    EXPECT_TRUE(colourNear(last.pixel(last.width() / 2, last.height() / 2), movieSegmentColours[5].rgb));

    // Without an end the movie plays to its own end, and there is no trim to read.
    item->endTime = std::nullopt;
    EXPECT_FALSE(preview->trimResult());
}

TEST_F(BigVideoPreviewTest, DrawsAtTheItemsOpacity)
{
    show();
    ASSERT_TRUE(showsSegment(0));
    item->opacity = 0.0f;
    const QRgb background = centreOfPicture();
    item->opacity = 1.0f;
    const QRgb full = centreOfPicture();
    item->opacity = 0.5f;
    EXPECT_DOUBLE_EQ(preview->playerView()->opacity(), 0.5);
    const QRgb half = centreOfPicture();
    for (int shift : {16, 8, 0}) {
        const auto channel = [shift](QRgb pixel) { return int((pixel >> shift) & 0xFF); };
        EXPECT_NEAR(channel(half), (channel(background) + channel(full)) / 2, 10);
    }
    EXPECT_TRUE(colourNear(full, movieSegmentColours[0].rgb));
}

TEST_F(BigVideoPreviewTest, ConfirmedTrimsAreOneUndoStepAndCancelWritesNothing)
{
    show();
    ASSERT_TRUE(preview->playerView());
    UndoManager& undo = document.undo();
    const DocumentSnapshot untrimmed = snapshot();

    // Another view raises the flag: the bar opens here.
    item->trimming = true;
    ASSERT_TRUE(preview->playerView()->isTrimming());
    TrimmingBar* bar = preview->playerView()->trimmingBar();
    bar->setStart(0.5);
    bar->setEnd(1.5);
    const int steps = undo.undoCount();
    bar->trimButton()->click();
    EXPECT_FALSE(item->trimming.get());
    EXPECT_FALSE(preview->playerView()->isTrimming());
    EXPECT_NEAR(item->startTime.get().seconds(), 0.5, 0.002);
    ASSERT_TRUE(item->endTime.get());
    EXPECT_NEAR(item->endTime.get()->seconds(), 1.5, 0.002);
    EXPECT_EQ(undo.undoCount(), steps + 1);
    // The player keeps the new stretch.
    EXPECT_EQ(preview->playerView()->forwardPlaybackEndTime(), item->endTime.get()->seconds());
    const DocumentSnapshot trimmed = snapshot();

    undo.undo();
    EXPECT_EQ(snapshot(), untrimmed);
    undo.redo();
    EXPECT_EQ(snapshot(), trimmed);

    // Cancelling closes the bar and stores nothing.
    item->trimming = true;
    bar->setStart(0.1);
    bar->cancelButton()->click();
    EXPECT_FALSE(item->trimming.get());
    EXPECT_EQ(snapshot(), trimmed);
    EXPECT_EQ(undo.undoCount(), steps + 1);
}

TEST_F(BigVideoPreviewTest, AMissingOrUnreadableMovieShowsAMessageAndChangesNothing)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> contents;   // none: the package has no such file
        const char* message;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "is missing"},
        {"not a movie", QByteArray("this is no movie"), "cannot be played"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useMovie(QStringLiteral("%1.mp4").arg(QString::fromUtf8(c.name).replace(' ', '-')), c.contents);
        const DocumentSnapshot before = snapshot();
        show();
        EXPECT_EQ(preview->playerView(), nullptr);
        ASSERT_TRUE(preview->missingMessage());
        EXPECT_TRUE(preview->missingMessage()->isVisible());
        EXPECT_TRUE(preview->missingMessage()->text().contains(item->filename.get()));
        EXPECT_TRUE(preview->missingMessage()->text().contains(QString::fromUtf8(c.message)));
        item->trimming = true;   // nothing to trim; must not crash
        EXPECT_EQ(snapshot(), before);
    }
}

} // namespace
