// A document window's state: how a change of its script's current card becomes the
// card-change handling, and where it finds media files as real files.
#include "app/shell/views/DocumentWindow.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/shell/views/RecentScripts.h"
#include "platform/core/FileWrapper.h"
#include "tests/app/shell/RecordingSeams.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

// Changes a script's current card and follows what DocumentWindowState does about it through two
// records: the captured log and the journal that the recording seams write in order. The previous
// id is logged while the change is being made, but the handling itself runs later from the event
// loop. Tests therefore make the change, spin until an expected entry appears and only then
// compare. The last test leaves the card changes aside and asks for media files by name, with a
// package on disk and with unsaved documents.
const QString handlingPrefix = QStringLiteral("Presentation: handling card changed to card ");

class DocumentWindowStateTest : public ::testing::Test {
protected:
    // One card per text in the given order, with no current card, so the first selection logs the
    // last id as nil.
    static std::shared_ptr<TarquelleDoc> document(const QStringList& texts)
    {
        Script::CardList cards;
        for (const QString& text : texts) cards.push_back(std::make_shared<Card>(text));
        return std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
    }

    // The index must lie within the script's cards.
    static std::shared_ptr<Card> cardAt(const TarquelleDoc& doc, size_t index) { return doc.script()->cards()[index]; }

    // QStringList::count() compares whole lines, so only a line made of the prefix and the card's
    // upper-case id counts, with nothing before or after it.
    static qsizetype handlings(const LogCapture& log, const Card& card)
    {
        return log.lines().count(handlingPrefix + upperId(card.id()));
    }

    // The journal lines of the steps after the card-live routine, with its last step.
    QStringList handlingSteps() const
    {
        QStringList steps;
        // Keeps the journal's own order. No prefix is the start of another, so a line is taken at
        // most once.
        for (const QString& line : seams.journal.events)
            for (const char* prefix : {"draftora", "hud", "slide", "card log"})
                if (line.startsWith(QLatin1String(prefix))) steps.append(line);
        return steps;
    }

    RecordingSeams seams;
};

TEST_F(DocumentWindowStateTest, ACurrentCardChangeRunsTheHandlingOnceTheChangerHasReturned)
{
    auto doc = document({"A", "B", "C"});
    const auto b = cardAt(*doc, 1), c = cardAt(*doc, 2);
    DocumentWindowState state(doc, std::nullopt);
    LogCapture log;
    // Drops whatever setting up the state may have journalled, so that the comparison below starts
    // at the card change.
    seams.journal.events.clear();

    doc->script()->selectCard(b->id());
    EXPECT_TRUE(log.contains(QStringLiteral("Last card id was nil")));
    EXPECT_EQ(handlings(log, *b), 0);   // not while the code that changed the id runs
    // Without a recorder the slide is the last step, so once it is in the journal the earlier
    // steps are there too.
    ASSERT_TRUE(spinUntil([&] { return seams.journal.events.contains(QStringLiteral("slide present")); }));
    EXPECT_EQ(handlings(log, *b), 1);
    // The card-live routine first (its last step is the drawing app), then the rest; no
    // recording runs, so no card log.
    EXPECT_EQ(handlingSteps(), (QStringList{"draftora select-canvas " + upperId(b->id()), "hud follow " + upperId(b->id()),
                                            "slide present"}));
    EXPECT_EQ(seams.hud.latestCard(), b);
    EXPECT_EQ(seams.hud.nextCard.get(), c);

    // With a recorder the card log comes after the slide, so the wait below is for that entry
    // instead.
    AppState::shared().recorder = std::make_shared<RecordingRecorder>(seams.journal);
    doc->script()->selectCard(c->id());
    EXPECT_TRUE(log.contains(QStringLiteral("Last card id was ") + upperId(b->id())));
    ASSERT_TRUE(spinUntil([&] { return seams.journal.events.contains(QStringLiteral("card log ") + upperId(c->id())); }));
    EXPECT_EQ(seams.hud.nextCard.get(), nullptr);   // the last card has none after it
}

TEST_F(DocumentWindowStateTest, OnlyAChangeToACardOfTheScriptIsHandled)
{
    auto doc = document({"A", "B"});
    const auto a = cardAt(*doc, 0);
    DocumentWindowState state(doc, std::nullopt);
    doc->script()->selectCard(a->id());
    // Finishes the first handling before the table starts, otherwise it could be counted in the
    // first case.
    ASSERT_TRUE(spinUntil([&] { return seams.journal.events.contains(QStringLiteral("slide present")); }));

    struct Case {
        const char* name;
        std::optional<QUuid> id;
        // No value means that the line must be absent altogether, not that it says nil.
        std::optional<QString> logged;   // the "Last card id was " line, if any
        bool handled;
    };
    const QUuid unknown = QUuid::createUuid();
    // The order matters, because each case starts from the id the one before it left. After "no
    // card" the last id is nil, and after the unknown id it is that unknown id: it was remembered
    // although no card was handled for it.
    const Case cases[] = {
        {"the same id again", a->id(), std::nullopt, false},
        {"no card", std::nullopt, "Last card id was " + upperId(a->id()), false},
        {"an id no card has", unknown, QStringLiteral("Last card id was nil"), false},
        {"back to the card", a->id(), "Last card id was " + upperId(unknown), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture per case, so the counts below do not include earlier handlings.
        LogCapture log;
        doc->script()->currentCardId = c.id;   // stored and announced even when equal
        // Most cases expect nothing to happen, which leaves no entry to wait for, so the pending
        // events are simply run.
        spinEvents();
        EXPECT_EQ(log.lines().filter(QStringLiteral("Last card id was ")),
                  c.logged ? QStringList{*c.logged} : QStringList{});
        EXPECT_EQ(handlings(log, *a), c.handled ? 1 : 0);
    }
}

TEST_F(DocumentWindowStateTest, AWindowOnAScriptWithACurrentCardHandlesThatCardAtOnce)
{
    auto doc = document({"A", "B"});
    const auto b = cardAt(*doc, 1);
    // Selected before the state exists. No change follows, so the handling can only be started by
    // the state's constructor.
    doc->script()->selectCard(b->id());
    LogCapture log;

    DocumentWindowState state(doc, std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral("Last card id was nil")));
    ASSERT_TRUE(spinUntil([&] { return handlings(log, *b) == 1; }));
}

TEST_F(DocumentWindowStateTest, EveryOpenWindowOfTheScriptHandlesTheChange)
{
    auto doc = document({"A", "B"});
    const auto a = cardAt(*doc, 0), b = cardAt(*doc, 1);
    // Created with new because the test ends the windows' lives itself, one of them midway.
    auto* first = new DocumentWindow(doc, std::nullopt, HUDService::shared(), Settings::shared());
    auto* second = new DocumentWindow(doc, std::nullopt, HUDService::shared(), Settings::shared());
    ASSERT_NE(first->documentWindowState(), nullptr);
    ASSERT_NE(second->documentWindowState(), nullptr);
    LogCapture log;

    doc->script()->selectCard(a->id());
    // Waits for both windows; a wait for the first entry could end before the second window had
    // its turn.
    ASSERT_TRUE(spinUntil([&] { return seams.journal.count("hud follow " + upperId(a->id())) == 2; }));
    EXPECT_EQ(handlings(log, *a), 2);

    delete second;
    doc->script()->selectCard(b->id());
    ASSERT_TRUE(spinUntil([&] { return handlings(log, *b) >= 1; }));
    // One handling has been seen by now. Running the remaining events gives a second one the
    // chance to appear, so the count of 1 shows that the deleted window no longer takes part.
    spinEvents();
    EXPECT_EQ(handlings(log, *b), 1);
    delete first;
}

TEST_F(DocumentWindowStateTest, TheCardsSlideIsStoredAndPresentedAndASlidelessCardGetsAnEmptyOne)
{
    auto doc = document({"Plain text", "With slide"});
    const auto plain = cardAt(*doc, 0), withSlide = cardAt(*doc, 1);
    const auto ownSlide = std::make_shared<Slide>(QStringLiteral("Title"));
    withSlide->slide = ownSlide;
    ASSERT_EQ(plain->slide.get(), nullptr);
    QObject context;
    // Attached after withSlide was given its slide, so that assignment is not in the journal and
    // the entries come from the handling alone.
    for (const auto& card : {plain, withSlide})
        card->slide.sink(&context, [this](const std::shared_ptr<Slide>&) { seams.journal.add(QStringLiteral("slide stored")); });
    DocumentWindowState state(doc, std::nullopt);

    doc->script()->selectCard(plain->id());
    ASSERT_TRUE(spinUntil([&] { return seams.slides.presented.size() == 1; }));
    ASSERT_NE(plain->slide.get(), nullptr);
    // Compares pointers: the slide presented is the very object stored on the card, not an equal
    // copy.
    EXPECT_EQ(seams.slides.presented.back(), plain->slide.get());
    EXPECT_EQ(plain->slide.get()->title.get(), std::nullopt);
    EXPECT_EQ(plain->slide.get()->layout.get(), Slide::defaultLayout());

    doc->script()->selectCard(withSlide->id());
    ASSERT_TRUE(spinUntil([&] { return seams.slides.presented.size() == 2; }));
    // A card that has a slide keeps it; the same object is presented and not replaced by an empty
    // one.
    EXPECT_EQ(seams.slides.presented.back(), ownSlide);
    // Stored before it is presented, also when the card had it already.
    EXPECT_EQ(seams.journal.events.filter(QStringLiteral("slide ")),
              (QStringList{"slide stored", "slide present", "slide stored", "slide present"}));
}

TEST_F(DocumentWindowStateTest, ForwardsScriptChangesLogsItsCreationAndRefreshesRecentScripts)
{
    const QUrl recent = QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("Recent Talk.vantle")));
    // Noted before the state is created, since it is the creation that has to bring it into the
    // recent scripts.
    DocumentController::shared().noteNewRecentDocumentURL(recent);
    auto doc = document({"A"});
    // Capturing starts before the state is built, so that the creation line is the first one in
    // the log.
    LogCapture log;
    const QUrl location = QUrl::fromLocalFile(QStringLiteral("/scripts/Talk.vantle"));

    DocumentWindowState state(doc, location);
    ASSERT_FALSE(log.lines().isEmpty());
    EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("Change document window state for ")));
    EXPECT_TRUE(log.lines().first().endsWith(QStringLiteral(" url: file:///scripts/Talk.vantle")));
    // value(0) gives an empty URL while the list has no entries, so the condition can be asked
    // before the refresh has happened.
    EXPECT_TRUE(spinUntil([&] { return RecentScripts::shared().latestURLs.get().value(0) == recent; }));

    QSignalSpy changes(&state, &ObservableObject::changed);
    doc->script()->setCards({std::make_shared<Card>(QStringLiteral("B"))});
    EXPECT_EQ(changes.count(), 0);   // a moment later, once the script stored it
    EXPECT_TRUE(spinUntil([&] { return changes.count() > 0; }));
}

// --- Media files as real files -------------------------------------------------------------

TEST_F(DocumentWindowStateTest, MediaURLFindsThePackagesFileOrWritesACopyOfItsOwn)
{
    QTemporaryDir folder;
    auto saved = document({"A"});
    saved->container()->setChild(QStringLiteral("photo.png"), FileWrapper::regularFile("saved bytes"));
    saved->configuration()->brandingImage = QStringLiteral("photo.png");   // so the package keeps it
    const QString package = QDir(folder.path()).filePath(QStringLiteral("Talk.vantle"));
    // Written before the state is made, so the package is on disk when the state is asked for the
    // file.
    saved->write(package);
    DocumentWindowState savedState(saved, QUrl::fromLocalFile(package));
    // The container knows the picture by its bare name, while the package keeps it in its Media
    // folder; the result is the package's own file and not a copy.
    EXPECT_EQ(savedState.mediaURL(QStringLiteral("photo.png")),
              QUrl::fromLocalFile(QDir(package).filePath(QStringLiteral("Media/photo.png"))));
    // A link in the package that leads to a file of the user's outside it finds nothing.
    QFile privateFile(QDir(folder.path()).filePath(QStringLiteral("private.png")));
    ASSERT_TRUE(privateFile.open(QIODevice::WriteOnly));
    privateFile.write("private bytes");
    // Closing writes out the buffered bytes, so the link below leads to a complete file.
    privateFile.close();
    ASSERT_TRUE(QFile::link(privateFile.fileName(), QDir(package).filePath(QStringLiteral("Media/leak.png"))));
    // The link itself lies inside Media and leads to an existing file, so the refusal must depend
    // on where it points.
    EXPECT_EQ(savedState.mediaURL(QStringLiteral("leak.png")), std::nullopt);

    // Two unsaved documents with a file of the same name each get their own copy.
    auto first = document({"A"}), second = document({"B"});
    first->container()->setChild(QStringLiteral("clip.mov"), FileWrapper::regularFile("first"));
    second->container()->setChild(QStringLiteral("clip.mov"), FileWrapper::regularFile("second"));
    DocumentWindowState firstState(first, std::nullopt), secondState(second, std::nullopt);
    // The name is the same in both documents, so the bytes and the folder tell whether a state
    // returned its own document's copy.
    for (const auto& [state, doc, bytes] : {std::tuple{&firstState, first, QByteArray("first")},
                                            std::tuple{&secondState, second, QByteArray("second")}}) {
        const auto url = state->mediaURL(QStringLiteral("clip.mov"));
        ASSERT_TRUE(url);
        // Both sides go through QFileInfo, so a different spelling of the same folder, such as a
        // relative path, does not matter.
        EXPECT_EQ(QFileInfo(url->toLocalFile()).absolutePath(), QFileInfo(doc->temporaryFolder()).absoluteFilePath());
        QFile file(url->toLocalFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
        EXPECT_EQ(state->mediaURL(QStringLiteral("clip.mov")), url);   // the copy is reused
    }

    // The document does hold clip.mov, so "../clip.mov" is refused for its path and not because
    // the file is unknown.
    for (const QString& name : {QStringLiteral("missing.png"), QStringLiteral("../clip.mov"), QStringLiteral(".."),
                                QStringLiteral("")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(firstState.mediaURL(name), std::nullopt);
    }
    // That path lies next to the temporary folder, not in it; the refused lookup must not have
    // written a copy there either.
    EXPECT_FALSE(QFileInfo::exists(QDir(first->temporaryFolder()).filePath(QStringLiteral("../clip.mov"))));
}

} // namespace
} // namespace vantle::test
