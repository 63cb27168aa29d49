// Making a card live: the order of the outputs, the production-software scene choice,
// the triggers, the branding watch, the camera entry and the one wait of the routine.
#include "app/model/KeystrokeTrigger.h"
#include "app/model/URLTrigger.h"
#include "app/model/VantleTrigger.h"
#include "app/shell/EcammClient.h"
#include "app/shell/ScreenCaptureState.h"
#include "platform/core/FileWrapper.h"
#include "tests/app/shell/LoopbackHttpPeer.h"
#include "tests/app/shell/RecordingSeams.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

// Encodes a one-coloured square as PNG in memory. The side is what tells images apart in the
// journal: png(4) shows up as "watermark 4x4" and png(8) as "watermark 8x8".
QByteArray png(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

std::shared_ptr<Card> card(const QString& text) { return std::make_shared<Card>(text); }

// The destination may be missing; such a trigger neither opens anything nor adds to the jump
// history.
Trigger jumpTrigger(std::optional<QUrl> destination)
{
    auto trigger = std::make_shared<VantleTrigger>(QUuid::createUuid(), VantleTrigger::TriggerType::jumpToCard);
    trigger->destinationURL = std::move(destination);
    return Trigger(trigger);
}

Trigger ownTrigger(VantleTrigger::TriggerType type)
{
    return Trigger(std::make_shared<VantleTrigger>(QUuid::createUuid(), type));
}

// Gives a card's address in the program's own scheme. The tests use it both for trigger
// destinations and for the expected jump history, so the two agree on how the id is written.
QString link(const Card& target) { return QStringLiteral("vantle://card/") + upperId(target.id()); }

// Drives Presentation::cardChanged while RecordingSeams stands in for the outputs. What an output
// is told becomes one line in seams.journal, so order, count and absence can be read from a single
// list. Presentation and AppState are shared instances, so tests clear the journal and set the
// state they depend on just before the run they measure.
class CardLiveRoutineTest : public ::testing::Test {
protected:
    // Makes a new document on each call. A run with it therefore also changes the live document,
    // which sets up the branding watch anew and adds a watermark line of its own.
    static std::shared_ptr<TarquelleDoc> document(Script::CardList cards)
    {
        return std::make_shared<TarquelleDoc>(std::make_shared<Script>(std::move(cards)),
                                              TarquelleDoc::defaultConfiguration());
    }

    // Stores the bytes under the name that brandingImage refers to; the watermark is loaded from
    // the document by that name.
    static void addMedia(TarquelleDoc& doc, const QString& name, const QByteArray& bytes)
    {
        doc.container()->setChild(name, FileWrapper::regularFile(bytes));
    }

    // Runs the routine and reports whether it finished without waiting.
    bool run(const std::shared_ptr<Card>& live, const std::shared_ptr<TarquelleDoc>& doc)
    {
        // Shared with the completion, because the routine may call it long after this function has
        // returned. A reference to a local would then point at nothing.
        auto finished = std::make_shared<bool>(false);
        Presentation::shared().cardChanged(live, doc, [finished] { *finished = true; });
        return *finished;
    }

    RecordingSeams seams;
};

TEST_F(CardLiveRoutineTest, AppliesTheCardToEveryOutputInOrderAndLeavesTheQueuedPartsForLater)
{
    auto intro = card(QStringLiteral("Intro"));
    // Set on the card before the live one, which has no entry of its own. Of the three parts the
    // first two are used, giving "camera Cam|Sub".
    intro->cameraSourceName = QStringLiteral("Cam/Sub/ignored");
    auto live = card(QStringLiteral("Main"));
    live->pictureInPicture = false;
    live->keyCommand = QStringLiteral("⌘1");
    live->obsSceneName = QStringLiteral("Stage");
    live->mimoLiveLayerSetId = QStringLiteral("L1");
    auto osc = std::make_shared<OSCTrigger>(QStringLiteral("127.0.0.1"), 9000, std::nullopt, QStringLiteral("/go"));
    // The list mixes triggers that act at once with queued ones: the OSC message and the keystroke
    // appear in the synchronous journal, the URL and the recorder request in the later one.
    live->triggers = Card::TriggerList{
        Trigger(std::make_shared<URLTrigger>(QUrl(QStringLiteral("https://example.com/cue")))), Trigger(osc),
        Trigger(std::make_shared<KeystrokeTrigger>(QUuid::createUuid(), QStringLiteral("⌘K"), QStringLiteral("org.example.app"))),
        ownTrigger(VantleTrigger::TriggerType::startRecording)};
    live->musicControl = std::make_shared<MusicControl>(MusicControl::Action::start, QStringLiteral("song.mp3"), std::nullopt, 1.0f);
    live->demoMode = true;
    // A scale by 2 with a shift of 10 and 20; the journal writes the six numbers in this same
    // order.
    live->transform = AffineTransform{2, 0, 0, 2, 10, 20};
    auto doc = document({intro, live});
    doc->script()->productionSoftwareDocumentId = QStringLiteral("D1");
    addMedia(*doc, QStringLiteral("logo.png"), png(4));
    doc->configuration()->brandingImage = QStringLiteral("logo.png");
    // This flag and the presenting host are left over from before the card, and the routine
    // answers them with "mic false", "host stop" and "host nil".
    Presentation::shared().autoMutedMicrophone = true;
    Presentation::shared().setCurrentPresentingHost(&seams.host);
    seams.journal.events.clear();

    ASSERT_TRUE(run(live, doc));   // the host stops at once, so nothing waits
    // Copied before the event loop gets a turn, so it holds exactly what the routine did within
    // the call. The whole list is compared, so an extra or misplaced line fails as well.
    const QStringList synchronous = seams.journal.events;
    EXPECT_EQ(synchronous, (QStringList{
                               "watermark 4x4",   // the new live document's branding watch
                               "watermark 4x4",   // the name differs from the one last applied
                               "pip false",
                               "keystroke ⌘1 -> com.ecamm.EcammLive",
                               "obs Stage",
                               "osc /go",   // before the URL trigger listed ahead of it
                               "keystroke ⌘K -> org.example.app",
                               "demo true",
                               "camera Cam|Sub",   // inherited from the card before
                               "mic false",
                               "host stop",
                               "host nil",
                               "layout",
                               "transform 2,0,0,2,10,20",
                               "draftora select-canvas " + upperId(live->id()),
                           }));
    EXPECT_EQ(Presentation::shared().latestDoc.get(), doc);

    // The music line comes last among the queued outputs, so once it is there the others can be
    // compared.
    ASSERT_TRUE(spinUntil([&] { return seams.journal.events.contains(QStringLiteral("music start song.mp3")); }));
    // Cuts off the synchronous part by its length. Layout lines are then removed, since their
    // place among the queued ones is not part of the check.
    QStringList later = seams.journal.events.mid(synchronous.size());
    later.removeAll(QStringLiteral("layout"));
    EXPECT_EQ(later, (QStringList{"mimo D1 L1", "open https://example.com/cue", "make recorder",
                                  "music start song.mp3"}));
    // The picture-in-picture watch asks for one more layout update, a moment later.
    EXPECT_TRUE(spinUntil([&] { return seams.journal.count(QStringLiteral("layout")) >= 2; }));
}

TEST_F(CardLiveRoutineTest, LeavesAloneWhatTheCardDoesNotChange)
{
    auto live = card(QStringLiteral("Plain"));
    live->mimoLiveLayerSetId = QStringLiteral("L1");   // but the script names no mimoLive document
    auto doc = document({live});
    seams.journal.events.clear();

    ASSERT_TRUE(run(live, doc));
    // Lets queued outputs run as well, so that the absence checks below also cover what would come
    // late.
    spinEvents();
    // A new live document without branding image hides the watermark once, through its watch.
    EXPECT_EQ(seams.journal.events.filter(QStringLiteral("watermark")), QStringList{"watermark none"});
    for (const QString prefix : {"demo", "mic", "mimo", "music", "osc", "open", "keystroke", "camera", "obs"})
        EXPECT_FALSE(std::any_of(seams.journal.events.begin(), seams.journal.events.end(),
                                 [&](const QString& line) { return line.startsWith(prefix); }))
            << prefix.toStdString() << " in " << seams.journal.events.join(u'|').toStdString();
    // Host or not, the presented item is cleared, and a card without transform gets the identity.
    EXPECT_TRUE(seams.journal.events.contains(QStringLiteral("host nil")));
    // With no host and no transform on the card, the shared transform still ends up defined.
    EXPECT_EQ(AppState::shared().sharedContentTransform(), AffineTransform::identity());

    bool finished = false;
    // Even without a card the completion has to be called, or a caller that waits for it would
    // never go on.
    Presentation::shared().cardChanged(nullptr, doc, [&] { finished = true; });
    EXPECT_TRUE(finished);
}

TEST_F(CardLiveRoutineTest, ACardWithoutTransformTakesTheIdentityWhenNoHostRemains)
{
    auto live = card(QStringLiteral("No transform"));
    auto doc = document({live});
    // A scale of 3 is put in place first, so the identity at the end has to come from the run and
    // not from an untouched state.
    AppState::shared().setSharedContentTransform(AffineTransform::scale(3, 3));
    Presentation::shared().setCurrentPresentingHost(&seams.host);
    seams.journal.events.clear();

    ASSERT_TRUE(run(live, doc));
    EXPECT_EQ(Presentation::shared().currentPresentingHost(), nullptr);
    EXPECT_EQ(AppState::shared().sharedContentTransform(), AffineTransform::identity());
    EXPECT_TRUE(seams.journal.events.contains(QStringLiteral("transform 1,0,0,1,0,0")));
}

// --- Ecamm Live: against a local stand-in of its remote service -----------------------

class CardLiveEcammTest : public CardLiveRoutineTest {
protected:
    // The client is shared between tests, so it is pointed at this test's own peer. Waiting for
    // the scene list alone is not enough: the tests compare the number of requests in flight with
    // 0 and 1, so the connection's own requests have to be finished first.
    void SetUp() override
    {
        EcammClient& client = EcammClient::shared();
        client.connectionBecameReady(peer.url());
        ASSERT_TRUE(spinUntil([&] { return !client.scenes.get().empty() && client.requestsInFlight() == 0; }));
    }

    // Serves one scene, "Wide", with "Close" nested inside it, so a lookup has to go down into the
    // children to find S-2. Other paths get an empty object, which lets a setScene request
    // complete.
    LoopbackHttpPeer peer{[](const LoopbackHttpPeer::Request& request) {
        if (request.path == QLatin1String("/getSceneList"))
            return LoopbackHttpPeer::Response::json(
                R"({"items":[{"title":"Wide","UUID":"S-1","Children":[{"title":"Close","UUID":"S-2"}]}]})");
        return LoopbackHttpPeer::Response::json("{}");
    }};
};

TEST_F(CardLiveEcammTest, ChoosesTheSceneByIdThenByTitleElseSendsTheKeyCommand)
{
    struct Case {
        const char* name;
        std::optional<QString> uuid, title, keyCommand;
        std::optional<QString> sceneSet;   // the id setScene carries; none when nothing is sent
        bool keystroke;
    };
    // The title is a fallback for an id that is not found: "gone" with "Close" leads to S-2, and
    // the key command is then not sent. Without an id the title is not looked at, so "Wide" sends
    // no request although it exists, and the key command goes out instead. When neither id nor
    // title is found, nothing is sent.
    const Case cases[] = {
        {"child scene by id", "S-2", std::nullopt, std::nullopt, "S-2", false},
        {"unknown id, known title", "gone", "Close", "⌘1", "S-2", false},
        {"unknown id and title", "gone", "Nothing", std::nullopt, std::nullopt, false},
        {"no id: the key command alone", std::nullopt, "Wide", "⌘1", std::nullopt, true},
        {"no scene link at all", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto live = card(QString::fromUtf8(c.name));
        live->ecammSceneUUID = c.uuid;
        live->ecammSceneTitle = c.title;
        live->keyCommand = c.keyCommand;
        // The peer keeps its requests from the connection and from earlier cases, so the count
        // before the run marks where this case's own begin.
        const auto sent = peer.requests().size();
        seams.journal.events.clear();

        ASSERT_TRUE(run(live, document({live})));
        // The request leaves during the routine's steps, before the OBS scene is set.
        EXPECT_EQ(EcammClient::shared().requestsInFlight(), c.sceneSet ? 1 : 0);
        EXPECT_EQ(seams.journal.events.contains(QStringLiteral("keystroke ⌘1 -> com.ecamm.EcammLive")), c.keystroke);
        // The request has left but may not have reached the peer yet; its list is only complete
        // once nothing is in flight.
        ASSERT_TRUE(spinUntil([] { return EcammClient::shared().requestsInFlight() == 0; }));
        const auto fresh = peer.requests().mid(sent);
        // Has to stop the test on a mismatch, since the first element is read next and an empty
        // list has none.
        ASSERT_EQ(fresh.size(), c.sceneSet ? 1 : 0);
        if (c.sceneSet) {
            EXPECT_EQ(fresh[0].path, QStringLiteral("/setScene"));
            EXPECT_EQ(fresh[0].query, QStringLiteral("id=") + *c.sceneSet);
        }
    }
}

// --- Triggers ----------------------------------------------------------------------------

TEST_F(CardLiveRoutineTest, JumpTriggersRememberTheNextCardAndOpenTheirDestinationInTheProgram)
{
    auto a = card(QStringLiteral("A")), b = card(QStringLiteral("B")), c = card(QStringLiteral("C"));
    auto doc = document({a, b, c});
    const QUrl destination(link(*a));
    struct Case {
        const char* name;
        std::shared_ptr<Card> current;   // none: no current card
        std::optional<QUrl> destination;
        std::vector<QUrl> history;
        bool opens;
    };
    // With B current the card after it is C, so the history becomes C's link. C is the last card
    // and leaves the history empty, yet its destination still opens. Without a destination, or
    // without a current card, the trigger does neither.
    const Case cases[] = {
        {"from a middle card", b, destination, {QUrl(link(*c))}, true},
        {"from the last card", c, destination, {}, true},
        {"without destination", b, std::nullopt, {}, false},
        {"without a current card", nullptr, destination, {}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The history lives in the shared Presentation and would otherwise carry the entry of the
        // case before.
        Presentation::shared().jumpHistory = {};
        doc->script()->selectCard(k.current ? std::optional<QUuid>(k.current->id()) : std::nullopt);
        // The last case still makes B live, so the missing current card is the sole reason that
        // nothing happens.
        auto live = k.current ? k.current : b;
        live->triggers = Card::TriggerList{jumpTrigger(k.destination)};
        seams.journal.events.clear();

        ASSERT_TRUE(run(live, doc));
        EXPECT_EQ(Presentation::shared().jumpHistory.get(), k.history);
        // The history is written within the run, but the destination is opened from the queue and
        // needs a turn of the event loop.
        spinEvents();
        EXPECT_EQ(seams.journal.events.contains(QStringLiteral("in-process ") + destination.toString()), k.opens);
        // "open " is how the desktop writes its lines, while a jump has to show up as
        // "in-process". The check makes sure a destination does not take the outside way.
        EXPECT_FALSE(std::any_of(seams.journal.events.begin(), seams.journal.events.end(),
                                 [](const QString& line) { return line.startsWith(QLatin1String("open ")); }));
    }
}

TEST_F(CardLiveRoutineTest, URLTriggersOpenThroughTheDesktopButTheProgramsOwnStayInTheProgram)
{
    // As in the running program, where nothing but the stand-in serves the trigger seam.
    TriggerFiring::install(nullptr);
    const QString otherProgram = QString::fromLatin1(RecordingSeams::otherProgramScheme) + QStringLiteral("://deck/next?slide=3");
    auto live = card(QStringLiteral("Cues"));
    live->triggers = Card::TriggerList{Trigger(std::make_shared<URLTrigger>(QUrl(QStringLiteral("VANTLE://next")))),
                                       Trigger(std::make_shared<URLTrigger>(QUrl(QStringLiteral("https://example.com/cue?id=7")))),
                                       Trigger(std::make_shared<URLTrigger>(QUrl(otherProgram)))};
    seams.journal.events.clear();

    ASSERT_TRUE(run(live, document({live})));
    EXPECT_TRUE(seams.desktop.urls.isEmpty());   // queued for a later turn
    ASSERT_TRUE(spinUntil([&] { return seams.journal.events.contains(QStringLiteral("in-process vantle://next")); }));
    // In list order, each handed over as the trigger holds it; the program's own URL never
    // reaches the desktop.
    EXPECT_EQ(seams.desktop.urls, (QList<QUrl>{QUrl(QStringLiteral("https://example.com/cue?id=7")), QUrl(otherProgram)}));
    // Exactly one line, so the program's own URL is not delivered twice.
    EXPECT_EQ(seams.journal.count(QStringLiteral("in-process vantle://next")), 1);
}

TEST_F(CardLiveRoutineTest, RecordingTriggersFinishOrDropTheRunningRecording)
{
    auto live = card(QStringLiteral("Recording"));
    auto doc = document({live});
    const auto recorder = std::make_shared<RecordingRecorder>(seams.journal);

    live->triggers = Card::TriggerList{ownTrigger(VantleTrigger::TriggerType::finishRecording)};
    ASSERT_TRUE(run(live, doc));   // no recorder: nothing to stop
    EXPECT_FALSE(seams.journal.events.contains(QStringLiteral("recorder stop")));

    AppState::shared().recorder = recorder;
    // The journal is not cleared between these runs, so the counts are totals: finishing brings
    // the stops to 1, and cancelling has to leave them at 1.
    ASSERT_TRUE(run(live, doc));
    EXPECT_EQ(seams.journal.count(QStringLiteral("recorder stop")), 1);
    // Finishing stops the recorder but leaves it in AppState; cancelling, further down, empties
    // the property without a stop.
    EXPECT_EQ(AppState::shared().recorder.get(), recorder);

    live->triggers = Card::TriggerList{ownTrigger(VantleTrigger::TriggerType::cancelRecording)};
    ASSERT_TRUE(run(live, doc));
    EXPECT_EQ(AppState::shared().recorder.get(), nullptr);
    EXPECT_EQ(seams.journal.count(QStringLiteral("recorder stop")), 1);   // dropped, not stopped
}

// --- Branding image ----------------------------------------------------------------------

TEST_F(CardLiveRoutineTest, WatchesTheLiveDocumentsBrandingImage)
{
    auto live = card(QStringLiteral("Brand"));
    auto doc = document({live});
    addMedia(*doc, QStringLiteral("logo.png"), png(4));
    addMedia(*doc, QStringLiteral("big.png"), png(8));
    // The file exists but cannot be decoded as an image, which is a different case from having no
    // branding image at all.
    addMedia(*doc, QStringLiteral("notes.txt"), "not an image");
    auto& presentation = Presentation::shared();
    // Filters the journal afresh on each call, so the same helper serves before and after a
    // change.
    const auto watermarks = [&] { return seams.journal.events.filter(QStringLiteral("watermark")); };
    doc->configuration()->brandingImage = QStringLiteral("logo.png");

    ASSERT_TRUE(run(live, doc));
    // Only the address is kept, to compare identities: if the second run gives the same one, the
    // watch was left in place and not built again.
    const QObject* subscription = presentation.currentDocumentConfigSink.get();
    seams.journal.events.clear();
    ASSERT_TRUE(run(live, doc));   // same document, same name: nothing reapplied
    EXPECT_TRUE(watermarks().isEmpty());
    EXPECT_EQ(presentation.currentDocumentConfigSink.get(), subscription);

    // A change while live shows the new image at once, although the name is stored after.
    doc->configuration()->brandingImage = QStringLiteral("big.png");
    EXPECT_EQ(watermarks(), QStringList{"watermark 8x8"});
    doc->configuration()->brandingImage = QStringLiteral("notes.txt");
    // An image that cannot be read takes the watermark away instead of leaving the 8x8 one up.
    EXPECT_EQ(watermarks().last(), QStringLiteral("watermark none"));

    seams.journal.events.clear();
    doc->configuration()->brandingImage = std::nullopt;
    // The watch has already hidden the watermark, but it does not store the name. The run
    // therefore still finds a difference from the name last applied, hides it once more and then
    // stores the missing name.
    ASSERT_TRUE(run(live, doc));
    EXPECT_EQ(watermarks(), (QStringList{"watermark none", "watermark none"}));   // the watch, then the run
    EXPECT_EQ(presentation.lastKnownWatermarkName, std::nullopt);

    // Another document takes the watch over.
    auto other = document({card(QStringLiteral("Other"))});
    // Making a card of another document live moves the watch, so a later change to the first
    // document's configuration must leave no line.
    ASSERT_TRUE(run(other->script()->cards().front(), other));
    seams.journal.events.clear();
    doc->configuration()->brandingImage = QStringLiteral("logo.png");
    EXPECT_TRUE(watermarks().isEmpty());
}

// --- Camera ------------------------------------------------------------------------------

TEST_F(CardLiveRoutineTest, SelectsTheCameraInForceAtTheCard)
{
    struct Case {
        std::optional<QString> earlierEntry;   // set on the card before; the live card has none
        std::optional<QString> expected;
    };
    // The entry is split at the slashes. "Cam/Sub/extra" gives Cam and Sub and drops the rest.
    // "Cam" has no second part, written as "none", while "Cam/" has one that is empty, and the two
    // are kept apart. With no entry on either card, no camera is selected.
    const Case cases[] = {
        {"Cam/Sub/extra", "camera Cam|Sub"},
        {"Cam", "camera Cam|none"},
        {"Cam/", "camera Cam|"},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.earlierEntry.value_or(QStringLiteral("<none>")).toStdString());
        auto earlier = card(QStringLiteral("Earlier"));
        earlier->cameraSourceName = c.earlierEntry;
        auto live = card(QStringLiteral("Live"));
        seams.journal.events.clear();

        ASSERT_TRUE(run(live, document({earlier, live})));
        const QStringList cameras = seams.journal.events.filter(QStringLiteral("camera "));
        // The whole list is compared, so a camera selected twice would fail too.
        EXPECT_EQ(cameras, c.expected ? QStringList{*c.expected} : QStringList{});
    }
}

// --- The one wait --------------------------------------------------------------------------

// A screen capture that starts only when the test lets it.
class HeldScreenCapture final : public ScreenCaptureState {
public:
    // Moves the completion into the member instead of calling it, which leaves the routine waiting
    // until the test calls it.
    void presentingHost(const QString&, HostCompletion done) override { held = std::move(done); }
    HostCompletion held;
};

TEST_F(CardLiveRoutineTest, WaitsForTheSharedItemAndThenFinishesTheRemainingSteps)
{
    HeldScreenCapture capture;
    // The installed object is a local of this test, so it has to be taken out again at the end,
    // before it is destroyed.
    ScreenCaptureState::install(&capture);
    auto live = card(QStringLiteral("Share"));
    // Naming a shared source is what sends the routine to the screen capture and makes it wait.
    live->sharedSourceName = QStringLiteral("Display 1920 x 1080");
    live->triggers = Card::TriggerList{Trigger(std::make_shared<URLTrigger>(QUrl(QStringLiteral("https://example.com/"))))};
    // Has to exist before the run, since the message it looks for is logged during that call.
    LogCapture log;
    seams.journal.events.clear();

    const bool finishedAtOnce = run(live, document({live}));
    EXPECT_FALSE(finishedAtOnce);
    EXPECT_TRUE(log.contains(QStringLiteral("Presentation: presenting item on ") + upperId(live->id())));
    // Stops the test if the routine never asked for the item; calling an empty function below
    // would throw.
    ASSERT_TRUE(capture.held);
    // While the routine waits, the queued URL trigger gets its turn.
    ASSERT_TRUE(spinUntil([&] { return seams.journal.events.contains(QStringLiteral("open https://example.com/")); }));
    // Selecting the canvas is among the steps after the wait, so its absence shows that the
    // routine is still held although the event loop has been running.
    EXPECT_TRUE(seams.journal.events.filter(QStringLiteral("draftora")).isEmpty());

    // A null result ends the wait as well. The remaining steps run inside this call, as the
    // journal is read right after it without spinning events.
    capture.held(nullptr);
    EXPECT_EQ(seams.journal.events.filter(QStringLiteral("draftora")),
              QStringList{"draftora select-canvas " + upperId(live->id())});
    ScreenCaptureState::install(nullptr);
}

} // namespace
} // namespace vantle::test
