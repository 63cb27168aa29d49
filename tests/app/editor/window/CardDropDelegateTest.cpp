// Drops on the card list as a user makes them: cards dragged in from another document
// (with their pictures) land before the card under the pointer or at the end, cards of
// the same script move, files become cards or join the card they are dropped on, and
// what cannot be used (an unreadable file, cards of a newer format, broken card data) is
// reported and changes nothing; a movie that goes in as it was, unconverted, is reported
// with the recovery text. Every drop is one undo step that redo makes again.
#include "app/editor/inspector/MediaIngestion.h"
#include "app/editor/window/CardDropDelegate.h"
#include "app/editor/window/IngestConfirmationView.h"
#include "app/model/Card.h"
#include "app/model/CardCopies.h"
#include "app/model/CardPasteboard.h"
#include "app/model/MediaItem.h"
#include "app/model/Slide.h"
#include "platform/core/UndoManager.h"
#include "platform/media/MovieTranscoder.h"
#include "tests/app/editor/window/DocumentSnapshot.h"
#include "tests/platform/media/FileSizeLimit.h"
#include "tests/platform/media/GeneratedMovies.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

using Target = CardDropDelegate::Target;

// One card is made per text, in the order given, so with A, B and C the card at index 1 is B. A
// null or empty string gives a card without text.
std::shared_ptr<TarquelleDoc> makeDocument(const QStringList& texts)
{
    Script::CardList cards;
    for (const QString& text : texts) cards.push_back(std::make_shared<Card>(text));
    return std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
}

// Card records as another document (or another running instance) puts them in a drag:
// the JSON bytes under the card type, with the cards' text beside them.
QMimeData* foreignCards(const TarquelleDoc& source, const Script::CardList& cards)
{
    // Only the card records and the text go into a plain QMimeData, so the delegate has nothing
    // but those bytes to recognise the cards by. The caller gets a raw pointer it must own; drop()
    // takes it over.
    std::unique_ptr<QMimeData> copies(CardPasteboard::mimeData(source, cards));
    auto* data = new QMimeData;
    data->setData(CardCopies::cardMimeType, copies->data(CardCopies::cardMimeType));
    data->setText(copies->text());
    return data;
}

// Holds two documents and a plain widget that stands for the drop area. delegate() attaches the
// object under test to that widget, drop() sends it drag events, and the hooks write what the
// delegate reports into fields the tests read. Results are judged by snapshots of the target
// document taken before and after a drop.
class CardDropDelegateTest : public ::testing::Test {
protected:
    // Tests with a table of cases call this again for each case, so it replaces both documents and
    // the host, and with the host goes every delegate it owns. The temporary directory and the
    // fields written by the hooks are not reset, so files written earlier stay usable.
    void SetUp() override
    {
        ASSERT_TRUE(files.isValid());
        target = makeDocument({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        source = makeDocument({QStringLiteral("# From elsewhere"), QStringLiteral("Second")});
        const auto& cards = source->script()->cards();
        // The first source card refers to a picture that the source's container holds. The bytes
        // need not decode as an image, because the tests only check that they arrive unchanged in
        // the target's container.
        cards[0]->slide.set(std::make_shared<Slide>());
        cards[0]->slide.get()->backgroundImageFilename.set(QStringLiteral("photo.png"));
        source->container()->setChild(QStringLiteral("photo.png"), FileWrapper::regularFile("picture bytes"));
        host = std::make_unique<QWidget>();
        host->resize(200, 100);
    }

    // A delegate on `card` (none: the end of the list) of the target document.
    CardDropDelegate* delegate(Target kind, std::shared_ptr<Card> card)
    {
        // Each hook only records its last argument in the fixture. The lambdas capture `this`,
        // which works because the delegates belong to the host and the host is a member of the
        // fixture.
        CardDropDelegate::Hooks hooks;
        hooks.setTargetedForCardDrop = [this](bool on) { cardTargeted = on; };
        hooks.setTargetedForURLDrop = [this](bool on) { urlTargeted = on; };
        hooks.setIngestion = [this](const std::shared_ptr<Card>&, const std::shared_ptr<MediaIngestion>& i) { ingestion = i; };
        hooks.scrollTo = [this](const QUuid& id) { scrolledTo = id; };
        // The delegate gets the target document as it is now, with that document's undo manager. A
        // test that wants another target must therefore replace `target` before calling this. The
        // host is the parent and deletes the delegate.
        auto* d = new CardDropDelegate(kind, std::move(card), target, target->undoManager(), hooks, host.get());
        d->attach();
        return d;
    }

    // Drags `data` over the host and drops it there; returns the action the drop took.
    Qt::DropAction drop(QMimeData* data, Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The events hold only the bare pointer, so the data has to outlive all three of them. It
        // is freed on return, so a caller must not use or delete it afterwards.
        std::unique_ptr<QMimeData> owned(data);
        QDragEnterEvent enter(QPoint(5, 5), offered, data, Qt::LeftButton, modifiers);
        // The enter event has to come first, as in a real drag: Qt directs the move and drop that
        // follow to the widget that accepted the enter.
        QCoreApplication::sendEvent(host.get(), &enter);
        QDragMoveEvent move(QPoint(6, 6), offered, data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(host.get(), &move);
        // A refused move means a user could not let go here, so no drop event is sent and
        // `proposed` keeps its earlier value.
        if (!move.isAccepted()) return Qt::IgnoreAction;
        // The action chosen during the move is carried into the drop event, so the delegate sees
        // at the drop what it settled on while hovering.
        proposed = move.dropAction();
        QDropEvent dropped(QPointF(6, 6), offered, data, Qt::LeftButton, modifiers);
        dropped.setDropAction(proposed);
        QCoreApplication::sendEvent(host.get(), &dropped);
        // This is what the source of the drag would learn. A drop that was not accepted counts as
        // no action, whatever action the event still holds.
        return dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        // The file is flushed and closed when `file` goes out of scope, so the bytes are on disk
        // before the caller uses the path. A file of the same name is overwritten.
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString writePicture(const QString& name, QColor colour)
    {
        // A small picture of one colour that really decodes, in contrast to text bytes under a
        // picture's name. QImage picks the file format from the suffix of `name`.
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = files.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    static QMimeData* withFiles(const QStringList& paths)
    {
        // The data carries URLs and no card records, which is what separates a file drag from a
        // card drag here. The URLs keep the order of `paths`, and the files need not exist.
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
        data->setUrls(urls);
        return data;
    }
    // Looks the card up in the script's present order, so the same index can name another card
    // after a drop. The index must be within the list.
    std::shared_ptr<Card> card(int index) const { return target->script()->cards()[size_t(index)]; }

    // Undo gives `before` back, redo `after`, twice over.
    void expectUndoRedo(const DocumentSnapshot& before, const DocumentSnapshot& after)
    {
        // The document must be in the `after` state on entry and is left in it. Each round undoes
        // exactly once, so a drop that registered two steps would not be back at `before` and
        // would fail. The second round shows that a redone drop can be undone again.
        UndoManager* undo = target->undoManager();
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(undo->canUndo());
            undo->undo();
            // Only the script part of the snapshot is compared, so files that stay in the
            // container after an undo do not count as a difference.
            EXPECT_EQ(DocumentSnapshot::of(*target).script, before.script) << "undo, round " << round;
            ASSERT_TRUE(undo->canRedo());
            undo->redo();
            EXPECT_EQ(DocumentSnapshot::of(*target).script, after.script) << "redo, round " << round;
        }
    }

    // One directory serves the whole test, including repeated SetUp() calls, and is removed with
    // the fixture.
    QTemporaryDir files;
    std::shared_ptr<TarquelleDoc> target;
    std::shared_ptr<TarquelleDoc> source;
    // Declared after the documents, so it is destroyed before them and takes its delegates along
    // while the documents still exist.
    std::unique_ptr<QWidget> host;
    bool cardTargeted = false;
    bool urlTargeted = false;
    Qt::DropAction proposed = Qt::IgnoreAction;
    // The import most recently reported through the setIngestion hook. When several files land on
    // one card, this ends up as the import of the last one.
    std::shared_ptr<MediaIngestion> ingestion;
    std::optional<QUuid> scrolledTo;
};

// The drag holds records and text but no picture, so the picture has to be fetched from the source
// document and stored in the target's own container.
TEST_F(CardDropDelegateTest, CardsFromAnotherDocumentLandBeforeTheTargetOrAtTheEndWithTheirPictures)
{
    struct Case {
        const char* what;
        Target kind;
        int targetCard;   // -1: none
        QStringList texts;
        bool scrolls;
    };
    const Case cases[] = {
        {"on the zone above B", Target::addCardZone, 1, {"A", "# From elsewhere", "Second", "B", "C"}, false},
        {"on the end of the list", Target::endOfList, -1, {"A", "B", "C", "# From elsewhere", "Second"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Dropping above B, which has index 1, puts the two copies at indexes 1 and 2 and pushes B
        // to 3. At the end of the list there is no target card and the copies take indexes 3 and
        // 4.
        CardDropDelegate* d = delegate(c.kind, c.targetCard < 0 ? nullptr : card(c.targetCard));
        const auto before = DocumentSnapshot::of(*target);
        LogCapture log;
        EXPECT_EQ(drop(foreignCards(*source, source->script()->cards())), Qt::CopyAction);
        // The brackets would list files; a card drag has none, so they stay empty.
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Card received drop with []")}) << "one line, also for cards";
        EXPECT_TRUE(cardTargeted) << "the host highlights while cards are over it";
        EXPECT_EQ(cardTexts(*target), c.texts);
        const auto dropped = target->script()->cards()[c.targetCard < 0 ? 3 : 1];
        EXPECT_NE(dropped->id(), source->script()->cards()[0]->id()) << "the copy has an id of its own";
        // The picture is looked up under the name the copied card carries, not under a fixed one,
        // so the check also proves that card and container agree on the name.
        const auto picture = target->container()->child(dropped->slide.get()->backgroundImageFilename.get().value());
        ASSERT_NE(picture, nullptr) << "the picture came along";
        EXPECT_EQ(picture->contents(), QByteArray("picture bytes"));
        if (c.scrolls) {
            // The list scrolls to the last of the new cards, here "Second", not to the first.
            EXPECT_EQ(scrolledTo, target->script()->cards().back()->id());
        }
        expectUndoRedo(before, DocumentSnapshot::of(*target));
        delete d;
    }
}

TEST_F(CardDropDelegateTest, DroppedCardsReplaceALoneEmptyCard)
{
    // Swapped in before delegate() is called, since the delegate is bound to the document that
    // `target` holds at that moment.
    target = makeDocument({QString()});
    delegate(Target::endOfList, nullptr);
    drop(foreignCards(*source, source->script()->cards()));
    EXPECT_EQ(cardTexts(*target), (QStringList{"# From elsewhere", "Second"}));
    // A single undo must both remove the two dropped cards and bring the blank one back, so the
    // replacement belongs to the same step as the insertion.
    target->undoManager()->undo();
    EXPECT_EQ(cardTexts(*target), QStringList{QString()});
}

// The drag goes through foreignCards(), so the delegate has to find out from the records alone
// that the cards are already in this script, and then move them instead of adding copies.
TEST_F(CardDropDelegateTest, CardsOfTheSameScriptMoveBeforeTheTarget)
{
    struct Case {
        const char* what;
        Target kind;
        int targetCard;
        std::vector<int> dragged;
        QStringList texts;   // empty: nothing changes
    };
    // Dragging {2, 0} lists C before A, yet the result is A, C, B: moved cards keep their order in
    // the script, not the order in the drag. A dropped above B already stands there, and a drop of
    // the script's own card on the end of the list does not move it, so both leave the document
    // alone.
    const Case cases[] = {
        {"C onto the zone above A", Target::addCardZone, 0, {2}, {"C", "A", "B"}},
        {"A and C onto the zone above B keep their order", Target::addCardZone, 1, {2, 0}, {"A", "C", "B"}},
        {"A onto the zone of the card after it", Target::addCardZone, 1, {0}, {}},
        {"onto the end of the list", Target::endOfList, -1, {0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        delegate(c.kind, c.targetCard < 0 ? nullptr : card(c.targetCard));
        Script::CardList dragged;
        for (int i : c.dragged) dragged.push_back(card(i));
        // A copy of the list of pointers as it was before the drop, needed below to tell moved
        // cards from new cards with the same text.
        const auto objects = target->script()->cards();
        const auto before = DocumentSnapshot::of(*target);
        drop(foreignCards(*target, dragged));
        if (c.texts.isEmpty()) {
            EXPECT_EQ(DocumentSnapshot::of(*target), before);
            // A drop without effect must not leave an empty step that the user would have to undo.
            EXPECT_FALSE(target->undoManager()->canUndo());
            continue;
        }
        EXPECT_EQ(cardTexts(*target), c.texts);
        for (const auto& moved : target->script()->cards())
            EXPECT_NE(std::find(objects.begin(), objects.end(), moved), objects.end()) << "the cards themselves move";
        expectUndoRedo(before, DocumentSnapshot::of(*target));
    }
}

TEST_F(CardDropDelegateTest, ADragOfCardsFromHereAndElsewhereMovesOnlyThoseFromHere)
{
    delegate(Target::addCardZone, card(0));
    // One record of this script (C) and one of another document, in one drag.
    auto mixed = CardPasteboard::mimeData(*target, {card(2)});
    std::unique_ptr<QMimeData> other(CardPasteboard::mimeData(*source, {source->script()->cards()[1]}));
    // The records form a JSON array, so appending the elements of the second array to the first
    // yields one drag with cards of both origins.
    Json records = json::parse(mixed->data(CardCopies::cardMimeType));
    for (const Json& element : json::parse(other->data(CardCopies::cardMimeType))) records.push_back(element);
    delete mixed;
    auto* data = new QMimeData;
    data->setData(CardCopies::cardMimeType, json::dump(records));
    drop(data);
    // C moves above A, while the foreign card "Second" is left out altogether instead of being
    // copied in beside it.
    EXPECT_EQ(cardTexts(*target), (QStringList{"C", "A", "B"}));
}

TEST_F(CardDropDelegateTest, DroppedFilesBecomeCardsAtTheEndOrJoinTheCardTheyAreDroppedOn)
{
    // These files survive the SetUp() call in the second block, which is why `red` can be dropped
    // there again.
    const QString red = writePicture(QStringLiteral("red.png"), Qt::red);
    const QString blue = writePicture(QStringLiteral("blue.png"), Qt::blue);
    const QString notes = writeFile(QStringLiteral("notes.txt"), "some notes");

    {
        SCOPED_TRACE("three files on the end of the list: three new cards in their order");
        delegate(Target::endOfList, nullptr);
        const auto before = DocumentSnapshot::of(*target);
        // The drag offers copy and move, and files take the copy. The three files add one card
        // each, so the script grows from three cards to six, with the new ones at indexes 3 to 5.
        EXPECT_EQ(drop(withFiles({red, notes, blue}), Qt::CopyAction | Qt::MoveAction), Qt::CopyAction);
        EXPECT_TRUE(urlTargeted);
        const auto& cards = target->script()->cards();
        ASSERT_EQ(cards.size(), 6u);
        // A picture dropped on the list names no slot: like any other file it is copied
        // in and leaves the new card's slide alone.
        for (const int i : {3, 4, 5}) {
            const auto& slide = cards[i]->slide.get();
            EXPECT_FALSE(slide && slide->backgroundImageFilename.get()) << i;
            EXPECT_FALSE(slide && slide->imageFilename.get()) << i;
        }
        for (const char* name : {"red.png", "notes.txt", "blue.png"})
            EXPECT_NE(target->container()->child(QString::fromLatin1(name)), nullptr) << name << " is copied in";
        // The history is run to its start and back to its end, so this part checks the states at
        // both ends without depending on how many steps lie between them.
        const auto after = DocumentSnapshot::of(*target);
        UndoManager* undo = target->undoManager();
        while (undo->canUndo()) undo->undo();
        EXPECT_EQ(DocumentSnapshot::of(*target).script, before.script);
        while (undo->canRedo()) undo->redo();
        EXPECT_EQ(DocumentSnapshot::of(*target).script, after.script);
    }
    {
        SCOPED_TRACE("two files on one card row: both go into that card, the slot keeps the last import");
        // Starts again from the three cards, so the count below shows that files dropped on a card
        // row add no cards.
        SetUp();
        const QString again = writePicture(QStringLiteral("green.png"), Qt::green);
        delegate(Target::cardRow, card(1));
        drop(withFiles({red, again}));
        EXPECT_EQ(target->script()->cards().size(), 3u);
        EXPECT_NE(target->container()->child(QStringLiteral("red.png")), nullptr);
        EXPECT_NE(target->container()->child(QStringLiteral("green.png")), nullptr);
        ASSERT_NE(ingestion, nullptr);
        // The files are handled in the order of the drag, so the last import reported is the green
        // picture, although both files are in the container.
        EXPECT_EQ(ingestion->url(), QUrl::fromLocalFile(again));
    }
}

TEST_F(CardDropDelegateTest, FilesAreCopiedEvenWhenTheDragOffersAMove)
{
    delegate(Target::endOfList, nullptr);
    const QString red = writePicture(QStringLiteral("red.png"), Qt::red);
    // Move is offered and Alt is held, and the answer must still be a copy.
    EXPECT_EQ(drop(withFiles({red}), Qt::MoveAction | Qt::CopyAction, Qt::AltModifier), Qt::CopyAction)
        << "a file manager deletes the source of a moved file";
    EXPECT_TRUE(QFile::exists(red));
}

TEST_F(CardDropDelegateTest, WhatCannotBeUsedIsReportedAndChangesNothing)
{
    const QString broken = writeFile(QStringLiteral("broken.png"), "not a picture at all");
    std::unique_ptr<QMimeData> copied(CardPasteboard::mimeData(*source, source->script()->cards()));
    // Real records are taken and only the version of the first is raised. The second stays
    // readable, so this also shows that one unusable record is enough to refuse the whole drag.
    Json newer = json::parse(copied->data(CardCopies::cardMimeType));
    newer[0]["card"]["version"] = 3;
    struct Case {
        const char* what;
        Target kind;
        // A function instead of ready data, because drop() deletes what it is given; each case
        // builds its data just before use.
        std::function<QMimeData*()> data;
        QString message;   // a part of it
    };
    const Case cases[] = {
        {"a file that is not there", Target::cardRow,
         [&] { return withFiles({files.filePath(QStringLiteral("gone.png"))}); }, "could not be read"},
        {"a file that is not there, on the end of the list", Target::endOfList,
         [&] { return withFiles({files.filePath(QStringLiteral("gone.txt"))}); }, "could not be read"},
        {"a picture that does not decode", Target::cardRow, [&] { return withFiles({broken}); }, "as a picture"},
        {"a folder", Target::cardRow, [&] { return withFiles({files.path()}); }, "is a folder"},
        {"cards of a newer format", Target::endOfList,
         [&] {
             auto* d = new QMimeData;
             d->setData(CardCopies::cardMimeType, json::dump(newer));
             // The drag also offers plain text, which must not be used as a fallback when the
             // records are refused.
             d->setText(QStringLiteral("their text"));
             return d;
         },
         "newer version"},
        {"card data that does not read", Target::addCardZone,
         [] {
             auto* d = new QMimeData;
             // The array is never closed, so the bytes are not valid JSON.
             d->setData(CardCopies::cardMimeType, "[{\"originalID\": 3}");
             return d;
         },
         "could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        CardDropDelegate* d = delegate(c.kind, c.kind == Target::endOfList ? nullptr : card(1));
        QSignalSpy failures(d, &CardDropDelegate::dropFailed);
        QStringList shown;
        // The presenter is a static setting shared by all delegates. It stands in for the message
        // box and refers to the local `shown`, so it is taken out again at the end of the case.
        CardDropDelegate::setErrorPresenter([&](QWidget*, const QString& m) { shown << m; });
        const auto before = DocumentSnapshot::of(*target);
        drop(c.data());
        // Lets queued work run first, so a report that arrives late, or a second one, is counted
        // too.
        spinEvents();
        ASSERT_EQ(failures.count(), 1);
        EXPECT_TRUE(failures[0][0].toString().contains(c.message)) << failures[0][0].toString().toStdString();
        EXPECT_EQ(shown, QStringList{failures[0][0].toString()}) << "the user is told";
        const auto after = DocumentSnapshot::of(*target);
        EXPECT_EQ(after.script, before.script);
        // Unlike the undo checks, this compares the media as well: a refused file must not leave a
        // copy in the container.
        EXPECT_EQ(after.media, before.media);
        CardDropDelegate::setErrorPresenter(nullptr);
    }
}

TEST_F(CardDropDelegateTest, TheMessageAppearsOverTheWindow)
{
    // No presenter is set here, so the delegate shows its real message box. The host has to be
    // visible for the box to appear over it, and the box is found as a child of the host.
    host->show();
    delegate(Target::cardRow, card(0));
    drop(withFiles({files.filePath(QStringLiteral("gone.mov"))}));
    QMessageBox* box = nullptr;
    EXPECT_TRUE(spinUntil([&] {
        box = host->findChild<QMessageBox*>();
        return box && box->isVisible();
    }));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(QLatin1String("gone.mov")));
}

// Adds a real movie of two seconds to the fixture, made with ffmpeg; the tests are skipped where
// that program is missing.
class MovieDropTest : public CardDropDelegateTest {
protected:
    void SetUp() override
    {
        CardDropDelegateTest::SetUp();
        VANTLE_SKIP_IF_MISSING(missingPrograms({QStringLiteral("ffmpeg")}));
        movie = files.filePath(QStringLiteral("clip.mp4"));
        // Keeps the clip if this SetUp() is repeated within one test. Each test has its own
        // fixture and directory, so the clip is still made once per test.
        if (QFile::exists(movie)) return;
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10",
                                                "-t", "2", "-c:v", "mpeg4", "-y", movie});
        ASSERT_TRUE(ffmpeg.waitForFinished(60000));
        ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    }
    QString movie;
};

TEST_F(MovieDropTest, AMovieDroppedWithAltAsksAndEmbedsAsAnswered)
{
    struct Case {
        const char* what;
        const char* button;
        bool embedded;
        bool leftInPlace;
    };
    const Case cases[] = {
        {"embed without converting", "Embed Without Converting", true, false},
        {"leave in place", "Leave In Place", false, true},
        {"cancel", "Cancel", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Calls the base version on purpose: the documents and host are renewed, while the clip
        // and its path stay.
        CardDropDelegateTest::SetUp();
        host->show();
        // Set before the snapshot, so the slide is not taken for a change made by the import. It
        // also lets the media item be read after a cancel, when no import has touched the card.
        card(1)->slide.set(std::make_shared<Slide>());
        delegate(Target::cardRow, card(1));
        const auto before = DocumentSnapshot::of(*target);
        drop(withFiles({movie}), Qt::CopyAction, Qt::AltModifier);
        IngestConfirmationView* view = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            view = host->findChild<IngestConfirmationView*>();
            return view && view->isVisible();
        }));
        // Matches the two seconds given to ffmpeg; the confirmation view already knows the length
        // before the user answers.
        EXPECT_EQ(view->ingestion()->duration().value_or(0), 2.0);
        QPushButton* button = nullptr;
        for (QPushButton* b : view->findChildren<QPushButton*>())
            if (b->text().startsWith(QLatin1String(c.button))) button = b;
        ASSERT_NE(button, nullptr);
        button->click();
        // All three answers, cancel included, have to bring the import to its finished state.
        ASSERT_TRUE(spinUntil([&] { return ingestion->finished.get(); }));
        const auto item = card(1)->slide.get()->mediaItem.get();
        if (c.embedded) {
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->filename.get(), QStringLiteral("clip.mp4"));
            EXPECT_NE(target->container()->child(QStringLiteral("clip.mp4")), nullptr);
            EXPECT_FALSE(ingestion->recoveryText.get()) << "no conversion was asked for";
            expectUndoRedo(before, DocumentSnapshot::of(*target));
        } else if (c.leftInPlace) {
            ASSERT_NE(item, nullptr);
            // The slide gets a media item that points at the file where it lies, so the movie is
            // used without being stored in the document.
            EXPECT_EQ(item->originalURL, QUrl::fromLocalFile(movie));
            EXPECT_EQ(target->container()->child(QStringLiteral("clip.mp4")), nullptr) << "nothing is copied";
        } else {
            EXPECT_EQ(DocumentSnapshot::of(*target), before) << "a cancelled import imports nothing";
        }
    }
}

TEST_F(MovieDropTest, AShortMovieIsEmbeddedWithoutAQuestion)
{
    delegate(Target::cardRow, card(0));
    // Without Alt the clip goes in directly. The checks follow with no waiting, so the import must
    // be complete by the time the drop returns.
    drop(withFiles({movie}));
    ASSERT_NE(ingestion, nullptr);
    EXPECT_TRUE(ingestion->finished.get());
    EXPECT_FALSE(ingestion->requestingConfirmation.get());
    ASSERT_NE(card(0)->slide.get()->mediaItem.get(), nullptr);
    // No conversion is installed, and the import says the original went in instead.
    EXPECT_EQ(ingestion->recoveryText.get(), MediaIngestion::reencodeFailedText);
}

TEST_F(MovieDropTest, AMovieThatCannotBeConvertedGoesInAsItWasAndTheRowSaysSoWithTheRecoveryText)
{
    GeneratedMovies movies;
    QString error;
    ASSERT_TRUE(movies.makePatternMovie(QStringLiteral("talk.mp4"), &error)) << error.toStdString();
    // The converter is a static setting too. The real transcoder is installed so that the failure
    // comes from writing its output, not from a missing converter.
    MediaIngestion::setMovieConverter(&MovieTranscoder::transcode);
    QStringList shown;
    CardDropDelegate::setErrorPresenter([&](QWidget*, const QString& m) { shown << m; });
    CardDropDelegate* d = delegate(Target::cardRow, card(0));
    QSignalSpy reported(d, &CardDropDelegate::dropFailed);
    {
        // The converted movie cannot be written, as on a full disk.
        FileSizeLimit full(16 * 1024);
        // The source movie was written before the limit of 16384 bytes took effect. The limit must
        // last until the import has finished, and it ends with this block.
        drop(withFiles({movies.path(QStringLiteral("talk.mp4"))}));
        ASSERT_NE(ingestion, nullptr);
        EXPECT_TRUE(spinUntil([&] { return ingestion->finished.get(); }, 120000));
    }
    // The report may still be queued when the import finishes, so events run before the presenter
    // is removed.
    spinEvents();
    MediaIngestion::setMovieConverter(nullptr);
    CardDropDelegate::setErrorPresenter(nullptr);

    ASSERT_TRUE(card(0)->slide.get() && card(0)->slide.get()->mediaItem.get());
    EXPECT_EQ(card(0)->slide.get()->mediaItem.get()->filename.get(), QStringLiteral("talk.mp4"));
    ASSERT_EQ(shown.size(), 1) << "told once";
    EXPECT_EQ(reported.count(), 1);
    // The message has three parts: this opening with the file name, the reason for the failure,
    // and on a line of its own the recovery text. The reason varies, so only the start and the end
    // are checked.
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("“talk.mp4” was added as it was, because it could not be re-encoded: ")))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(u'\n' + MediaIngestion::reencodeFailedText)) << shown[0].toStdString();
}

} // namespace
} // namespace vantle::test
