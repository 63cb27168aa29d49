// The video drop zone as a user meets it: its frame's look follows drags and the pointer;
// a drop imports only the first file, closes the popup around the zone and lands on the
// zone's card (a picture as the background); a click asks for a movie of the four movie
// types, converts it in place under "Converting Video..." with Cancel, and a cancelled
// choice imports nothing.
#include "app/editor/inspector/VideoDropZone.h"
#include "app/model/MediaItem.h"
#include "app/model/Slide.h"
#include "app/shell/views/EnvironmentValues.h"
#include "tests/app/editor/inspector/IngestionFixture.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QEnterEvent>
#include <QMimeData>
#include <QPushButton>

namespace vantle {
namespace {

class VideoDropZoneTest : public test::IngestionFixture {
protected:
    void SetUp() override
    {
        IngestionFixture::SetUp();
        if (IsSkipped()) return;
        EnvironmentValues::setTarquelleDoc(&window, document);
    }

    // A zone in a popup of the test's window, with a chooser that records what it was asked
    // and keeps its answer for the test to give.
    VideoDropZone* makeZone(QWidget* parent)
    {
        return new VideoDropZone(
            card, Binding<std::shared_ptr<MediaIngestion>>::to(&holder),
            [this](QWidget*, const QStringList& extensions, bool directories, std::function<void(std::optional<QUrl>)> answer) {
                askedExtensions = extensions;
                askedDirectories = directories;
                pendingAnswer = std::move(answer);
            },
            parent);
    }

    QWidget window;
    std::shared_ptr<MediaIngestion> holder;
    QStringList askedExtensions;
    bool askedDirectories = true;
    std::function<void(std::optional<QUrl>)> pendingAnswer;
};

TEST_F(VideoDropZoneTest, FrameFollowsDragsAndThePointer)
{
    VideoDropZone* zone = makeZone(&window);
    EXPECT_EQ(zone->areaOpacity(), 0.5);
    EXPECT_EQ(zone->title(), "Add Video");

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QHoverEvent hover(QEvent::HoverEnter, QPointF(5, 5), QPointF(5, 5), QPointF(-1, -1));
    QApplication::sendEvent(zone->dropArea(), &hover);
    EXPECT_TRUE(zone->hovering());
    EXPECT_EQ(zone->areaOpacity(), 0.9);

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(movies.path("a.mov"))});
    QDragEnterEvent drag(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(zone, &drag);
    EXPECT_TRUE(drag.isAccepted());
    EXPECT_TRUE(zone->dragOver());
    EXPECT_EQ(zone->areaOpacity(), 1.0);
    QDragLeaveEvent leave;
    QApplication::sendEvent(zone, &leave);
    EXPECT_FALSE(zone->dragOver());
    QHoverEvent away(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(5, 5));
    QApplication::sendEvent(zone->dropArea(), &away);
    EXPECT_EQ(zone->areaOpacity(), 0.5);

    // Text without files is no drop for the zone.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QDragEnterEvent textDrag(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(zone, &textDrag);
    EXPECT_FALSE(textDrag.isAccepted());
    EXPECT_FALSE(zone->dragOver());
}

TEST_F(VideoDropZoneTest, DropImportsTheFirstFileAndClosesThePopup)
{
    ASSERT_TRUE(movies.writeBytes("Backdrop.png", pictureBytes(640, 360, "PNG")));
    ASSERT_TRUE(movies.writeBytes("Second.png", pictureBytes(320, 180, "PNG")));
    auto* popup = new QWidget(&window, Qt::Popup);
    VideoDropZone* zone = makeZone(popup);
    popup->show();
    ASSERT_TRUE(test::dropURLs(zone, {QUrl::fromLocalFile(movies.path("Backdrop.png")),
                                      QUrl::fromLocalFile(movies.path("Second.png"))}));
    EXPECT_FALSE(popup->isVisible());
    ASSERT_TRUE(card->slide.get());
    EXPECT_EQ(card->slide.get()->backgroundImageFilename.get(), QStringLiteral("Backdrop.png"));
    EXPECT_FALSE(card->slide.get()->mediaItem.get());
    EXPECT_EQ(members(), QStringList{QStringLiteral("Backdrop.png")});
    EXPECT_EQ(holder, nullptr);   // released: it ended without an error
}

TEST_F(VideoDropZoneTest, ChosenMovieConvertsInPlaceAndCancelImportsNothing)
{
    ASSERT_TRUE(makeMovie("Talk.mov", "1280x720", 20.0));
    VideoDropZone* zone = makeZone(&window);
    zone->chooseFile();
    EXPECT_TRUE(zone->fileDialogIsOpen());
    EXPECT_EQ(askedExtensions, (QStringList{"mov", "mp4", "m4v", "webm"}));
    EXPECT_FALSE(askedDirectories);
    ASSERT_TRUE(pendingAnswer);
    std::exchange(pendingAnswer, nullptr)(QUrl::fromLocalFile(movies.path("Talk.mov")));
    EXPECT_FALSE(zone->fileDialogIsOpen());
    ASSERT_NE(holder, nullptr);
    const auto ingestion = holder;
    EXPECT_EQ(zone->title(), "Converting Video...");
    EXPECT_EQ(zone->areaOpacity(), 1.0);
    ASSERT_TRUE(waitConverting(ingestion));

    QPushButton* cancel = nullptr;
    for (auto* button : zone->findChildren<QPushButton*>())
        if (button->text() == "Cancel" && button->isVisibleTo(zone)) cancel = button;
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(zone->title(), "Add Video");
    ASSERT_TRUE(waitFinished(ingestion));
    EXPECT_FALSE(card->slide.get());
    EXPECT_TRUE(members().isEmpty());

    // A chooser that is cancelled brings the icon back and imports nothing.
    zone->chooseFile();
    std::exchange(pendingAnswer, nullptr)(std::nullopt);
    EXPECT_FALSE(zone->fileDialogIsOpen());
    EXPECT_EQ(holder, nullptr);
    EXPECT_TRUE(members().isEmpty());
}

TEST_F(VideoDropZoneTest, ChosenMovieBecomesTheSlidesMovie)
{
    ASSERT_TRUE(makeMovie("Short.mp4", "640x360", 1.0));
    VideoDropZone* zone = makeZone(&window);
    zone->chooseFile();
    const auto answer = std::exchange(pendingAnswer, nullptr);
    answer(QUrl::fromLocalFile(movies.path("Short.mp4")));
    const auto ingestion = holder;
    ASSERT_NE(ingestion, nullptr);
    ASSERT_TRUE(waitFinished(ingestion));
    EXPECT_EQ(holder, nullptr);
    ASSERT_TRUE(card->slide.get());
    ASSERT_TRUE(card->slide.get()->mediaItem.get());
    EXPECT_EQ(card->slide.get()->mediaItem.get()->filename.get(), "Short.mp4");
    EXPECT_FALSE(card->slide.get()->backgroundImageFilename.get().has_value());
    EXPECT_EQ(zone->title(), "Add Video");
}

} // namespace
} // namespace vantle
