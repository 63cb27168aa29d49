// A movie dropped on a card row of the running program: while it converts, the row's edit
// zone shows the progress with "Cancel"; a conversion that fails leaves the recovery
// message there and in the card's movie editor until "OK". The movie editor's preview
// plays only the kept stretch of the card's movie. On a private PipeWire this process joins.
#include "tests/app/main/RunningProgram.h"

#include "app/editor/cards/MediaItemButton.h"
#include "app/editor/cards/MediaItemEditor.h"
#include "app/editor/cards/LozengePopover.h"
#include "app/editor/cards/StudioEditZoneTriggersRow.h"
#include "app/editor/inspector/IngestionProgressView.h"
#include "app/editor/inspector/MediaIngestion.h"
#include "app/editor/window/CardDropDelegate.h"
#include "app/editor/window/CardRow.h"
#include "app/editor/window/DeckCardList.h"
#include "app/editor/window/DeckCardListBody.h"
#include "app/editor/window/DeckEditorWindow.h"
#include "app/editor/window/DocumentWindowRoot.h"
#include "app/model/Card.h"
#include "app/model/MediaItem.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/sources/views/VideoPlayerView.h"
#include "platform/media/MovieTranscoder.h"
#include "tests/platform/media/FileSizeLimit.h"
#include "tests/platform/media/GeneratedMovies.h"
#include "tests/support/AudioSession.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace vantle {
namespace {

class CardMovieImportWiringTest : public test::AudioSessionSuite {
protected:
    void SetUp() override
    {
        VANTLE_SKIP_IF_MISSING(test::missingPrograms({QStringLiteral("ffmpeg")}));
        QString error;
        ASSERT_TRUE(movies.makePatternMovie(QStringLiteral("talk.mp4"), &error)) << error.toStdString();
        CardDropDelegate::setErrorPresenter([this](QWidget*, const QString& message) { reported << message; });
    }
    void TearDown() override
    {
        closeProgram();
        CardDropDelegate::setErrorPresenter(nullptr);
    }
    // Ends the program, with the converter it installs back in place.
    void closeProgram()
    {
        if (program) MediaIngestion::setMovieConverter(&MovieTranscoder::transcode);
        program.reset();
    }

    // The row of `which` once the list has built it and it is on screen.
    CardRow* rowOf(const std::shared_ptr<Card>& which) const
    {
        CardRow* row = nullptr;
        (void)test::spinUntil([&] {
            row = list->rowFor(which->id());
            return row && row->isVisible() && row->editZone();
        });
        return row;
    }
    // The first card's row in a new window on screen.
    CardRow* openCardRow(const QString& text)
    {
        program = std::make_unique<test::RunningProgram>();
        DocumentWindow* window = program->openNewDocument(text, true);
        if (!window) return nullptr;
        auto* root = window->findChild<DocumentWindowRoot*>();
        if (!root) return nullptr;
        list = root->deckEditorWindow()->cardList();
        card = list->script().cards().front();
        return rowOf(card);
    }

    // Drags the movie over `target` and drops it there, as Qt delivers a drag.
    bool dropMovie(QWidget* target)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(movies.path(QStringLiteral("talk.mp4")))});
        const QPoint at(target->width() / 2, target->height() - 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        return enter.isAccepted() && drop.isAccepted();
    }

    // The row's edit-zone control of that type; none while the zone has none.
    template <typename Control>
    static Control* controlIn(const CardRow* row)
    {
        auto* zone = qobject_cast<StudioEditZoneTriggersRow*>(row->editZone());
        if (!zone) return nullptr;
        for (QWidget* control : zone->lozenges())
            if (auto* found = qobject_cast<Control*>(control)) return found;
        return nullptr;
    }
    static IngestionProgressView* progressIn(const CardRow* row) { return controlIn<IngestionProgressView>(row); }
    // The shown button of `view` with that title.
    static QPushButton* button(const QWidget* view, const QString& title)
    {
        for (auto* found : view->findChildren<QPushButton*>())
            if (found->text() == title && found->isVisibleTo(view)) return found;
        return nullptr;
    }
    static bool showsRecovery(const IngestionProgressView* view)
    {
        if (!view || view->face() != IngestionProgressView::Face::recovery) return false;
        for (auto* label : view->findChildren<QLabel*>())
            if (label->isVisibleTo(view) && label->text() == MediaIngestion::reencodeFailedText) return true;
        return false;
    }
    // Opens the card's movie lozenge as a click does and gives the movie editor inside.
    static MediaItemEditor* openMovieEditor(const CardRow* row)
    {
        MediaItemButton* lozenge = controlIn<MediaItemButton>(row);
        if (!lozenge) return nullptr;
        lozenge->click();
        MediaItemEditor* editor = nullptr;
        (void)test::spinUntil([&] {
            editor = lozenge->popover() ? lozenge->popover()->findChild<MediaItemEditor*>() : nullptr;
            return editor && editor->isVisible();
        });
        return editor;
    }

    test::GeneratedMovies movies;
    std::unique_ptr<test::RunningProgram> program;
    DeckCardList* list = nullptr;
    std::shared_ptr<Card> card;
    QStringList reported;
};

// On a card row the card takes the movie; at the end of the list a new card does, and
// its row shows the conversion.
TEST_F(CardMovieImportWiringTest, AConvertingMovieShowsItsProgressInItsCardsEditZoneAndCancelStopsIt)
{
    // The program's converter, held after its first progress report until the import is
    // cancelled: the conversion is seen running however fast the machine is.
    const auto heldConverter = [](const QString& input, const QString& output, const std::atomic<bool>& cancelled,
                                  const MovieTranscoder::Progress& progress) {
        return MovieTranscoder::transcode(input, output, cancelled, [&](std::int64_t done, std::int64_t total) {
            progress(done, total);
            while (!cancelled.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    };
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd ? "dropped at the end of the list" : "dropped on a card row");
        CardRow* row = openCardRow(QStringLiteral("# Talk"));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(progressIn(row), nullptr) << "a card without an import shows no progress";
        MediaIngestion::setMovieConverter(heldConverter);

        ASSERT_TRUE(dropMovie(atEnd ? static_cast<QWidget*>(list->body()) : row));
        const std::shared_ptr<Card> target = list->script().cards().back();
        ASSERT_EQ(list->script().cards().size(), atEnd ? 2u : 1u);
        row = rowOf(target);
        ASSERT_NE(row, nullptr);
        IngestionProgressView* view = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            view = progressIn(row);
            return view && view->face() == IngestionProgressView::Face::progress;
        }, 60000)) << "the card's row shows the conversion";
        const auto ingestion = view->ingestion();
        auto* bar = view->findChild<QProgressBar*>();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisibleTo(view));
        EXPECT_GT(bar->maximum(), 0);
        QPushButton* cancel = button(view, QStringLiteral("Cancel"));
        ASSERT_NE(cancel, nullptr);

        cancel->click();
        EXPECT_TRUE(test::spinUntil([&] { return ingestion->finished.get() && !progressIn(row); }, 60000))
            << "Cancel stops the conversion and the progress leaves the row";
        EXPECT_FALSE(target->slide.get() && target->slide.get()->mediaItem.get()) << "a cancelled import adds no movie";
        EXPECT_TRUE(reported.isEmpty()) << reported.join(u'\n').toStdString();
        closeProgram();
    }
}

TEST_F(CardMovieImportWiringTest, AFailedConversionShowsTheRecoveryMessageInTheRowAndInTheMovieEditorUntilOK)
{
    CardRow* row = openCardRow(QStringLiteral("# Talk"));
    ASSERT_NE(row, nullptr);
    {
        // The converted movie cannot be written, as on a full disk.
        test::FileSizeLimit full(16 * 1024);
        ASSERT_TRUE(dropMovie(row));
        ASSERT_TRUE(test::spinUntil([&] { return card->slide.get() && card->slide.get()->mediaItem.get(); }, 120000));
    }
    ASSERT_TRUE(test::spinUntil([&] { return showsRecovery(progressIn(row)); }))
        << "the movie went in as it was, and the row says so";
    EXPECT_EQ(reported.size(), 1) << "the drop tells it once";

    // The movie editor opened afterwards shows the same message.
    MediaItemEditor* editor = openMovieEditor(row);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(showsRecovery(editor->progressView()));

    QPushButton* ok = button(editor->progressView(), QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    ok->click();
    EXPECT_TRUE(test::spinUntil([&] { return !editor->progressView() && !progressIn(row); }))
        << "OK dismisses the message in the editor and in the row";
    EXPECT_EQ(card->slide.get()->mediaItem.get()->filename.get(), QStringLiteral("talk.mp4")) << "the movie stays";
}

TEST_F(CardMovieImportWiringTest, TheMovieEditorsPreviewPlaysOnlyTheKeptStretch)
{
    CardRow* row = openCardRow(QStringLiteral("# Talk"));
    ASSERT_NE(row, nullptr);
    const QUrl movie = QUrl::fromLocalFile(movies.path(QStringLiteral("talk.mp4")));
    auto item = std::make_shared<MediaItem>(QStringLiteral("talk.mp4"), QStringLiteral("public.mpeg-4"), std::nullopt,
                                            nullptr, false, movie, false, MediaTime::fromSeconds(0.4, 600),
                                            MediaItemFollowAction::pause, 0.7f, 1.0f, 1.0f);
    item->endTime.set(MediaTime::fromSeconds(0.8, 600));
    if (!card->slide.get()) card->slide.set(std::make_shared<Slide>());
    card->slide.get()->mediaItem.set(item);

    MediaItemEditor* editor = openMovieEditor(row);
    ASSERT_NE(editor, nullptr);
    VideoPlayerView* preview = editor->playerView();
    ASSERT_NE(preview, nullptr) << "the movie is found at the address it was chosen from";
    EXPECT_DOUBLE_EQ(preview->reversePlaybackEndTime(), 0.4);
    EXPECT_EQ(preview->forwardPlaybackEndTime(), std::optional(0.8));

    preview->play();
    ASSERT_TRUE(test::spinUntil([&] { return preview->currentTime() > 0.5 && !preview->isPlaying(); }, 30000));
    EXPECT_NEAR(preview->currentTime(), 0.8, 0.05) << "playback halts at the kept end, not at the movie's";
}

} // namespace
} // namespace vantle
