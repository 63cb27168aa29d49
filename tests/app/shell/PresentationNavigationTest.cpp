/*
 * Checks how next(), advance() and finish() move a presentation from its start through cards and
 * slide builds to its end. Each test makes a document live, steps the shared controller, and then
 * compares the selected card, the state of the next button and the order of the recorded events.
 * The end of a presentation is asynchronous: the finish is queued, waits for the host and then for
 * the music, and opens a jump link one turn later. Tests therefore call spinEvents() or run the
 * held completions between their checks.
 */
#include "tests/app/shell/PresentationFixture.h"

#include "app/control/TriggerFiring.h"

#include <QDesktopServices>

using namespace vantle;
using namespace vantle::test;

namespace {

// Takes the card links the controller opens instead of the desktop.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Stores the links in the order they arrive, so a test can check that exactly one was opened.
    void open(const QUrl& url) { opened << url; }
};

class PresentationNavigationTest : public PresentationFixture {
protected:
    void SetUp() override
    {
        PresentationFixture::SetUp();
        // The handler captures `this`, so TearDown has to replace it before the fixture goes away.
        // That happens after the base TearDown, so links reaching the handler while the controller
        // is being reset still find the recorder alive.
        TriggerFiring::setAppURLHandler([this](const QUrl& url) { links.open(url); });
    }
    void TearDown() override
    {
        PresentationFixture::TearDown();
        TriggerFiring::setAppURLHandler({});
    }

    // Makes `document` live on card `index`, as a started presentation has it.
    void goLive(const std::shared_ptr<TarquelleDoc>& document, int index)
    {
        // Sets the live document directly instead of calling next(), so no timer runs and no start
        // time is set. The button state depends on the selected card and is computed after the
        // selection. Clearing the events last lets a test compare the list from its own first step
        // on.
        presentation().latestDoc = document;
        document->script()->selectCard(cardAt(document, index)->id());
        presentation().updateNextCardState();
        events.clear();
    }
    void watchSelection(const std::shared_ptr<TarquelleDoc>& document)
    {
        // Puts selection changes into the same list as the service calls, so their relative order
        // can be compared. `watcher` is a member of this class and is destroyed before the event
        // list in the base class.
        document->script()->currentCardId.sink(&watcher, [this](const std::optional<QUuid>& id) {
            events << (id ? QStringLiteral("select card") : QStringLiteral("deselect"));
        });
    }

    LinkRecorder links;
    QObject watcher;
};

// No document has been presented yet, so next() falls back on the registered one. The injected
// time doesn't move by itself, so the start time can be compared for equality with `now`.
TEST_F(PresentationNavigationTest, NextWithNothingLiveStartsTheRegisteredDocumentAtItsFirstCard)
{
    const auto document = makeDocument(3);
    presentation().registerDocument(document);

    presentation().next();

    EXPECT_EQ(presentation().latestDoc.get(), document);
    EXPECT_EQ(currentId(document), cardAt(document, 0)->id());
    ASSERT_TRUE(presentation().timer());
    EXPECT_TRUE(presentation().timer()->isActive());
    EXPECT_EQ(presentation().startTime(), now);
    EXPECT_TRUE(events.contains(QStringLiteral("reset clock face")));
    EXPECT_EQ(presentation().nextCardState.get(), NextActionButtonState::next);
}

// With no card selected the direction doesn't matter: -1 starts at the first card and not at the
// last. Here the document comes from `latestDoc` without being registered.
TEST_F(PresentationNavigationTest, PreviousWithNothingLiveAlsoStarts)
{
    const auto document = makeDocument(3);
    presentation().latestDoc = document;

    presentation().advance(nullptr, -1);

    EXPECT_EQ(currentId(document), cardAt(document, 0)->id());
    ASSERT_TRUE(presentation().timer());
    EXPECT_TRUE(presentation().timer()->isActive());
}

TEST_F(PresentationNavigationTest, StartingWithoutCardsOrDocumentsSelectsNothing)
{
    presentation().next();   // no document anywhere
    EXPECT_FALSE(presentation().timer() && presentation().timer()->isActive());
    // The clock face is reset even when no document can be found, and nothing else is asked of the
    // services.
    EXPECT_EQ(events, QStringList{QStringLiteral("reset clock face")});

    const auto empty = makeDocument(0);
    presentation().next(empty);
    // An empty document still becomes the latest one, but without a card to select no start time
    // is set and the button keeps offering the start.
    EXPECT_EQ(presentation().latestDoc.get(), empty);
    EXPECT_FALSE(currentId(empty));
    EXPECT_FALSE(presentation().startTime());
    EXPECT_EQ(presentation().nextCardState.get(), NextActionButtonState::start);
}

TEST_F(PresentationNavigationTest, NextPlaysTheLiveSlidesBuildsBeforeItMovesOn)
{
    const auto document = makeDocument(2);
    cardAt(document, 0)->slide = std::make_shared<Slide>(QStringLiteral("Title"));
    goLive(document, 0);
    // Two builds take two presses: the first leaves 1 and the button at the next bullet, the
    // second leaves 0 and the button at the next card. The third press finds no build and selects
    // the second card, which is why only two slide actions are logged.
    slides.pending = 2;
    int scriptAnnouncements = 0;
    QObject listening;   // ends before the locals it reaches
    QObject::connect(document->script().get(), &Script::changed, &listening, [&] { ++scriptAnnouncements; });

    presentation().next();
    EXPECT_EQ(currentId(document), cardAt(document, 0)->id());
    EXPECT_EQ(presentation().nextCardState.get(), NextActionButtonState::nextBullet);

    presentation().next();
    EXPECT_EQ(currentId(document), cardAt(document, 0)->id());
    EXPECT_EQ(presentation().nextCardState.get(), NextActionButtonState::next);
    EXPECT_EQ(scriptAnnouncements, 2);   // views of the script refresh after each build

    presentation().next();
    EXPECT_EQ(currentId(document), cardAt(document, 1)->id());
    EXPECT_EQ(events, (QStringList{QStringLiteral("slide action 1"), QStringLiteral("slide action 1")}));
}

TEST_F(PresentationNavigationTest, PreviousTakesBuildsBackBeforeItGoesBack)
{
    const auto document = makeDocument(3);
    cardAt(document, 1)->slide = std::make_shared<Slide>(QStringLiteral("Title"));
    goLive(document, 1);
    // Going back reads `completed`: the first two steps take it from 2 to 1 to 0, and the third
    // finds nothing to take back and selects the card before.
    slides.completed = 2;
    slides.pending = 1;

    presentation().advance(nullptr, -1);
    EXPECT_EQ(currentId(document), cardAt(document, 1)->id());
    EXPECT_EQ(slides.completed, 1);
    presentation().advance(nullptr, -1);
    presentation().advance(nullptr, -1);
    EXPECT_EQ(currentId(document), cardAt(document, 0)->id());
    EXPECT_EQ(events, (QStringList{QStringLiteral("slide action -1"), QStringLiteral("slide action -1")}));

    // Before the first card there is nowhere to go.
    presentation().advance(nullptr, -1);
    EXPECT_EQ(currentId(document), cardAt(document, 0)->id());
    // Three builds are pending in the fake by now, but this card has no slide, so they don't turn
    // the state into the next bullet.
    EXPECT_EQ(presentation().nextCardState.get(), NextActionButtonState::next);
}

TEST_F(PresentationNavigationTest, StepsMoveByTheirCountAndZeroOnlyRecomputesTheState)
{
    const auto document = makeDocument(4);
    goLive(document, 0);
    // A value that doesn't fit the first of four cards, so the check below can tell that a step of
    // 0 computes the state anew.
    presentation().nextCardState = NextActionButtonState::start;

    presentation().advance(nullptr, 0);
    EXPECT_EQ(currentId(document), cardAt(document, 0)->id());
    EXPECT_EQ(presentation().nextCardState.get(), NextActionButtonState::next);

    // From index 0 a step of 2 lands on index 2. From there -5 would be index -3, which names no
    // card, so the selection is left alone.
    presentation().advance(nullptr, 2);
    EXPECT_EQ(currentId(document), cardAt(document, 2)->id());
    presentation().advance(nullptr, -5);
    EXPECT_EQ(currentId(document), cardAt(document, 2)->id());   // stays rather than clamping
}

TEST_F(PresentationNavigationTest, PastTheLastCardTheFinishRunsLaterAndEndsThePresentation)
{
    const auto document = makeDocument(2);
    goLive(document, 0);
    presentation().advance(nullptr, +1);   // the last card
    // goLive() starts no timer, so one is started here for the finish to stop.
    presentation().startTimer();
    const QUrl older(QStringLiteral("vantle://card/11111111-1111-1111-1111-111111111111"));
    const QUrl newest(QStringLiteral("vantle://card/22222222-2222-2222-2222-222222222222"));
    // The last entry is the newest. The older link is listed twice to show that finishing takes
    // off one entry and doesn't remove duplicates.
    presentation().jumpHistory = {older, older, newest};
    HUDService::shared().captionText = QStringLiteral("Card 2");
    HUDService::shared().nextCard = cardAt(document, 0);
    watchSelection(document);
    events.clear();

    // Stepping past the last card only changes the button state and queues the finish. Code that
    // reads the selection right after next() still sees the last card.
    presentation().next();

    // Nothing ends before the deferred finish runs.
    EXPECT_EQ(currentId(document), cardAt(document, 1)->id());
    EXPECT_EQ(presentation().nextCardState.get(), NextActionButtonState::finish);
    EXPECT_TRUE(events.isEmpty());

    spinEvents();

    // No host is presenting, so there is no stop event between the cleared drawing and the
    // deselected card. The music is asked to stop only after the card is deselected.
    EXPECT_EQ(events, (QStringList{QStringLiteral("drawing spacebar"), QStringLiteral("deselect"),
                                   QStringLiteral("music stop 0.3")}));
    EXPECT_FALSE(currentId(document));
    EXPECT_EQ(presentation().latestDoc.get(), document);   // the next start presents it again
    EXPECT_FALSE(presentation().timer()->isActive());
    EXPECT_FALSE(presentation().startTime());
    EXPECT_EQ(HUDService::shared().captionText.get(), QString());
    EXPECT_FALSE(HUDService::shared().nextCard.get());
    EXPECT_EQ(presentation().nextCardState.get(), NextActionButtonState::start);
    spinEvents();   // the program's own links are carried out one main-queue turn later
    EXPECT_EQ(links.opened, QList<QUrl>{newest});
    EXPECT_EQ(presentation().jumpHistory.get(), (std::vector<QUrl>{older, older}));
}

TEST_F(PresentationNavigationTest, FinishWaitsForTheHostAndTheMusicBeforeItOpensTheJumpLink)
{
    const auto document = makeDocument(1);
    goLive(document, 0);
    capture.captures[QStringLiteral("Display 1")] = std::make_shared<FakePresentable>(QStringLiteral("display"));
    presentation().presentDisplay(QStringLiteral("Display 1"));
    // Holding back both completions makes each stage visible: first the host stops, then the card
    // is deselected and the music fades, and last the caller's completion runs and the link opens.
    capture.stopper.deferStop = true;
    music.deferStop = true;
    const QUrl link(QStringLiteral("vantle://card/22222222-2222-2222-2222-222222222222"));
    presentation().jumpHistory = {link};
    watchSelection(document);
    events.clear();

    bool finished = false;
    presentation().finish([&] { finished = true; });
    EXPECT_EQ(events, (QStringList{QStringLiteral("drawing spacebar"), QStringLiteral("stop capture")}));
    EXPECT_TRUE(currentId(document));   // still selected while the host stops

    // Completing the host's stop lets the controller drop the host, deselect the card and ask the
    // music to stop, all within this call.
    capture.stopper.finishPendingStops();
    EXPECT_FALSE(presentation().currentPresentingHost());
    EXPECT_FALSE(currentId(document));
    EXPECT_TRUE(links.opened.isEmpty());   // the music still fades

    for (auto& done : std::exchange(music.pending, {})) done();
    EXPECT_TRUE(finished);
    spinEvents();
    EXPECT_EQ(links.opened, QList<QUrl>{link});
    EXPECT_TRUE(presentation().jumpHistory.get().empty());
}

TEST_F(PresentationNavigationTest, FinishWhileIdleStillEmptiesTheCaptionAndStopsTheMusic)
{
    HUDService::shared().captionText = QStringLiteral("left over");
    presentation().nextCardState = NextActionButtonState::finish;   // no document: left as it is

    // With nothing live, finish() still runs its cleanup. The button state is the exception, since
    // it isn't computed without a document.
    presentation().finish();

    EXPECT_TRUE(events.contains(QStringLiteral("music stop 0.3")));
    EXPECT_EQ(HUDService::shared().captionText.get(), QString());
    EXPECT_EQ(presentation().layout(), SceneLayout::mainCamera);
    EXPECT_EQ(presentation().nextCardState.get(), NextActionButtonState::finish);
    EXPECT_TRUE(links.opened.isEmpty());
}

TEST_F(PresentationNavigationTest, APendingBrowserWindowIsConfirmedAndNothingElseHappens)
{
    const auto document = makeDocument(3);
    goLive(document, 0);
    // The first of three cards would compute to `next`, so finding `finish` afterwards shows that
    // the step returned before the state was updated.
    presentation().nextCardState = NextActionButtonState::finish;
    capture.confirmingBrowserWindow = true;

    presentation().next();

    EXPECT_EQ(events, QStringList{QStringLiteral("confirm browser window")});
    EXPECT_EQ(currentId(document), cardAt(document, 0)->id());
    EXPECT_EQ(presentation().nextCardState.get(), NextActionButtonState::finish);
}

TEST_F(PresentationNavigationTest, NextWithAnotherDocumentStartsThatDocument)
{
    const auto first = makeDocument(3);
    const auto second = makeDocument(2);
    goLive(first, 1);

    // The document passed in differs from the live one, so this counts as a start and not as a
    // step. The first document keeps its own selection, because each script holds its current card
    // itself.
    presentation().next(second);

    EXPECT_EQ(presentation().latestDoc.get(), second);
    EXPECT_EQ(currentId(second), cardAt(second, 0)->id());
    EXPECT_EQ(currentId(first), cardAt(first, 1)->id());
    EXPECT_EQ(presentation().startTime(), now);
}

TEST_F(PresentationNavigationTest, ACurrentIdThatNamesNoCardCountsAsNothingLive)
{
    const auto document = makeDocument(2);
    presentation().latestDoc = document;
    // The script accepts an id that none of its cards has. The controller must look the card up
    // and not just test whether an id is set, or next() would try to step from a position that
    // doesn't exist.
    document->script()->selectCard(QUuid::createUuid());
    presentation().updateNextCardState();
    EXPECT_EQ(presentation().nextCardState.get(), NextActionButtonState::start);

    presentation().next();

    EXPECT_EQ(currentId(document), cardAt(document, 0)->id());
    EXPECT_EQ(presentation().startTime(), now);
}

TEST_F(PresentationNavigationTest, NextCardStateFollowsThePositionAndTheBuilds)
{
    const auto document = makeDocument(2);
    cardAt(document, 1)->slide = std::make_shared<Slide>(QStringLiteral("Title"));
    presentation().latestDoc = document;
    int announcements = 0;
    QObject listening;   // ends before the locals it reaches
    presentation().nextCardState.sink(&listening, [&](const NextActionButtonState&) { ++announcements; });

    struct Case {
        std::optional<int> card;
        int pendingBuilds;
        NextActionButtonState expected;
    };
    // The order of the rows matters for the count below, since only a change of value is
    // announced. The states run start, next, next, nextBullet, finish, finish, so the changes come
    // at the second, fourth and fifth rows.
    const Case cases[] = {
        {std::nullopt, 0, NextActionButtonState::start},
        {0, 0, NextActionButtonState::next},
        {0, 1, NextActionButtonState::next},   // the first card has no slide
        {1, 1, NextActionButtonState::nextBullet},
        {1, 0, NextActionButtonState::finish},
        {1, 0, NextActionButtonState::finish},
    };
    for (const auto& c : cases) {
        document->script()->selectCard(c.card ? std::optional<QUuid>(cardAt(document, *c.card)->id()) : std::nullopt);
        slides.pending = c.pendingBuilds;
        presentation().updateNextCardState();
        // The failure text prints -1 for the row without a card.
        EXPECT_EQ(presentation().nextCardState.get(), c.expected) << (c.card ? *c.card : -1) << " " << c.pendingBuilds;
    }
    EXPECT_EQ(announcements, 3);   // start (unchanged) and the repeated finish announce nothing
}

} // namespace

#include "PresentationNavigationTest.moc"
