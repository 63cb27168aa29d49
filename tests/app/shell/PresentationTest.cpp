/*
 * Checks what the shared controller shows and where: the scene layout, the camera inset, the 3D
 * aside, and the host whose content is being shared. Tests set the inputs directly, such as the
 * live card, the shown slide, the main camera and the known captures, and then call one controller
 * operation. Results are read from the controller, from the recording fakes and from the shared
 * virtual camera renderer. Sharing runs partly in queued work, so several checks come only after
 * spinEvents().
 */
#include "tests/app/shell/PresentationFixture.h"

#include "app/shell/Settings.h"
#include "app/shell/SourceConfiguration.h"

using namespace vantle;
using namespace vantle::test;

namespace {

class PresentationTest : public PresentationFixture {
protected:
    void TearDown() override
    {
        // Settings are shared by the whole process and the base fixture doesn't restore them, so
        // the key switched on in the picture in picture table has to be switched off here.
        Settings::shared().configuration(SourceSelection::captureDevice(QStringLiteral("Keyed Cam")))->chromaKeyEnabled = false;
        sources.mainCamera = SourceSelection::none();
        PresentationFixture::TearDown();
    }

    // The capture `name` known to the screen capture, with a presentable of that id.
    void knowCapture(const QString& name, std::optional<double> opacity = std::nullopt)
    {
        // Registers the capture without showing it. The name also serves as the presentable's
        // identifier, by which sources are compared.
        capture.captures[name] = std::make_shared<FakePresentable>(name, opacity);
    }
    // Selects the card without starting the timer or computing the next button state. The card is
    // returned so a test can change it while it is live.
    std::shared_ptr<Card> liveCard(const std::shared_ptr<TarquelleDoc>& document, int index)
    {
        presentation().latestDoc = document;
        document->script()->selectCard(cardAt(document, index)->id());
        return cardAt(document, index);
    }
    static std::shared_ptr<Slide> slideWithBackground()
    {
        auto slide = std::make_shared<Slide>();
        // The background is what makes a shown slide count as content for the camera to be inset
        // over. The titled slides used elsewhere have none.
        slide->backgroundImageFilename = QStringLiteral("background.png");
        return slide;
    }
    // Keeps the order of the messages and leaves out the host and slide events in between.
    QStringList drawingMessages() const { return events.filter(QStringLiteral("drawing ")); }

    QObject watcher;
};

// --- Controller ---------------------------------------------------------------------------

TEST_F(PresentationTest, CurrentCardComesFromTheLiveDocumentOnly)
{
    // Registering makes a document available for a start but not live, even if a card is already
    // selected in it. Both answers stay empty until it becomes the latest document.
    const auto registered = makeDocument(2);
    registered->script()->selectCard(cardAt(registered, 1)->id());
    presentation().registerDocument(registered);
    EXPECT_FALSE(presentation().currentCard());
    EXPECT_FALSE(presentation().hasNextStep());

    presentation().latestDoc = registered;
    EXPECT_EQ(presentation().currentCard(), cardAt(registered, 1));
}

TEST_F(PresentationTest, HasNextStepCountsBuildsOfTheLastCard)
{
    const auto document = makeDocument(2);
    // The first of two cards has a card after it, so builds aren't needed for the answer. On the
    // last card the answer depends on having both a slide and builds left to play.
    liveCard(document, 0);
    EXPECT_TRUE(presentation().hasNextStep());

    const auto last = liveCard(document, 1);
    EXPECT_FALSE(presentation().hasNextStep());
    slides.pending = 1;
    EXPECT_FALSE(presentation().hasNextStep());   // the builds belong to a slide this card lacks
    last->slide = std::make_shared<Slide>(QStringLiteral("Title"));
    EXPECT_TRUE(presentation().hasNextStep());
    slides.pending = 0;
    EXPECT_FALSE(presentation().hasNextStep());
}

TEST_F(PresentationTest, RegisteredDocumentIsFoundByFileURL)
{
    const auto saved = makeDocument(1);
    saved->lastKnownURL = QUrl::fromLocalFile(QStringLiteral("/tmp/Talk.vantle"));
    // Closed further down by dropping this last reference. The registry holds weak pointers, so
    // the entry remains but can no longer be locked, and lookups have to pass over it.
    auto closed = makeDocument(1);
    const auto unsaved = makeDocument(1);
    presentation().registerDocument(closed);
    presentation().registerDocument(saved);
    presentation().registerDocument(unsaved);
    // Registering a document again makes it the latest one without adding a second entry, which
    // the count at the end checks.
    presentation().registerDocument(saved);   // shown again: registered once
    closed.reset();

    EXPECT_EQ(presentation().latestRegisteredDoc, saved);
    EXPECT_EQ(presentation().registeredDocument(QUrl::fromLocalFile(QStringLiteral("/tmp/Talk.vantle"))), saved);
    // A closed unsaved document does not hide the open one.
    EXPECT_EQ(presentation().registeredDocument(std::nullopt), unsaved);
    EXPECT_FALSE(presentation().registeredDocument(QUrl::fromLocalFile(QStringLiteral("/tmp/Other.vantle"))));
    const auto& entries = presentation().registeredDocs();
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [&](const auto& e) { return e.lock() == saved; }), 1);
}

TEST_F(PresentationTest, ClearTakesTheSlideAwayFirstThenTheSharedContent)
{
    knowCapture(QStringLiteral("Display 1"));
    presentation().presentDisplay(QStringLiteral("Display 1"));
    // With both a slide and a capture on show, the first clear() removes the slide and leaves the
    // host and the layout alone. It takes a second call to stop the sharing.
    slides.slideShown = true;
    events.clear();

    presentation().clear();
    spinEvents();
    EXPECT_EQ(events, QStringList{QStringLiteral("clear slides")});
    EXPECT_EQ(presentation().currentPresentingHost(), &capture);
    EXPECT_EQ(presentation().layout(), SceneLayout::contentWithPictureInPicture);

    presentation().clear();
    EXPECT_EQ(events.last(), QStringLiteral("drawing spacebar"));   // sent before the host stops
    spinEvents();
    EXPECT_EQ(events.last(), QStringLiteral("stop capture"));
    EXPECT_FALSE(presentation().currentPresentingHost());
    EXPECT_FALSE(VirtualCameraRenderer::shared().presentedItem());
    EXPECT_EQ(presentation().layout(), SceneLayout::mainCamera);
    // The published layout has to follow as well, since its observers don't read layout()
    // themselves.
    EXPECT_EQ(presentation().changeTriggeringLayout.get(), SceneLayout::mainCamera);
}

TEST_F(PresentationTest, ClearWithNothingShownRestoresTheCameraAndClearsTheDrawing)
{
    // Moves the layout away from the main camera first, so the test can see clear() bring it back
    // with neither a slide nor a host to remove.
    presentation().toggleAside3D();
    events.clear();
    presentation().clear();
    spinEvents();
    EXPECT_EQ(events, QStringList{QStringLiteral("drawing spacebar")});
    EXPECT_EQ(presentation().layout(), SceneLayout::mainCamera);
}

// --- Layout, aside 3D and picture in picture ------------------------------------------

TEST_F(PresentationTest, PictureInPictureFollowsTheSwitchTheCardAndTheContent)
{
    const auto document = makeDocument(1);
    struct Case {
        bool enabled;
        std::optional<bool> cardFlag;   // none: no current card
        bool content;
        std::optional<double> opacity;
        bool chromaKey;
        PictureInPictureType expected;
    };
    using P = PictureInPictureType;
    // With the switch on, the inset appears if the card asks for it or content is shared, as a
    // circle or as an overlay when the camera is keyed. With the switch off, the camera can still
    // stand behind the content, but only in the row where a current card has its flag off and the
    // content has opacity 0.5. The rows with opacity 1.0 or none, with the flag on, or without a
    // card give no picture.
    const Case cases[] = {
        {true, true, false, {}, false, P::circle},
        {true, true, false, {}, true, P::chromaKeyOverlay},
        {true, false, true, {}, false, P::circle},
        {true, std::nullopt, true, {}, true, P::chromaKeyOverlay},
        {true, false, false, {}, false, P::none},
        {true, std::nullopt, false, {}, false, P::none},
        {false, false, true, 0.5, false, P::behindSharedContent},
        {false, false, true, 1.0, false, P::none},
        {false, false, true, {}, false, P::none},
        {false, false, false, {}, false, P::none},
        {false, true, true, 0.5, false, P::none},
        {false, std::nullopt, true, 0.5, true, P::none},
    };
    const auto keyed = SourceSelection::captureDevice(QStringLiteral("Keyed Cam"));
    // The chroma key setting belongs to a camera, so the keyed device must be the main camera for
    // the flag in the rows to have an effect.
    sources.mainCamera = keyed;
    for (const auto& c : cases) {
        presentation().enablePictureInPictureForLiveShares = c.enabled;
        if (c.cardFlag) {
            liveCard(document, 0)->pictureInPicture = *c.cardFlag;
        } else {
            // Without a live document there is no current card, which isn't the same as a card
            // whose flag is off: with opacity 0.5 and the switch off, one gives no picture and the
            // other a camera behind the content.
            presentation().latestDoc = nullptr;
        }
        FakeHost host(events, QStringLiteral("movie"));
        if (c.content) host.item = std::make_shared<FakePresentable>(QStringLiteral("clip"), c.opacity);
        presentation().setCurrentPresentingHost(c.content ? &host : nullptr);
        Settings::shared().configuration(keyed)->chromaKeyEnabled = c.chromaKey;
        EXPECT_EQ(presentation().mainCameraChromaKeyEnabled(), c.chromaKey);

        EXPECT_EQ(presentation().showsPictureInPicture(), c.expected)
            << c.enabled << " " << (c.cardFlag ? int(*c.cardFlag) : -1) << " " << c.content << " " << c.opacity.value_or(-1);
        // The host lives on the stack of this loop pass and the controller holds its address, so
        // it must be taken out before the pass ends.
        presentation().setCurrentPresentingHost(nullptr);
    }
}

TEST_F(PresentationTest, UpdateLayoutTellsTheWebcamAppAndPublishesRealChangesOnly)
{
    // The camera app is told about layouts when its camera is the main camera, so the test selects
    // the one the fake server offers.
    sources.mainCamera = SourceSelection::veskoCamera(QStringLiteral("Vesko Cam"));
    const auto document = makeDocument(1);
    const auto card = liveCard(document, 0);
    card->slide = std::make_shared<Slide>(QStringLiteral("Title"), std::nullopt, SlideLayout::center);
    std::vector<SceneLayout> published;
    QObject listening;   // ends before `published`, so a later teardown cannot reach it
    presentation().changeTriggeringLayout.sink(&listening, [&](const SceneLayout& layout) { published.push_back(layout); });

    // A titled slide without a background keeps the main camera full size. Its own layout,
    // `center`, is passed on to the camera app, and since the scene layout doesn't change nothing
    // is published.
    presentation().updateLayout(card);
    ASSERT_EQ(vesko.camera->told.size(), 1u);
    EXPECT_EQ(vesko.camera->told.back().first, SlideLayout::center);
    EXPECT_EQ(presentation().layout(), SceneLayout::mainCamera);

    // Shared content over a card without slide content: full screen, camera inset.
    card->slide = nullptr;
    knowCapture(QStringLiteral("Display 1"));
    presentation().presentDisplay(QStringLiteral("Display 1"));
    presentation().updateLayout(card);
    EXPECT_EQ(vesko.camera->told.back().first, SlideLayout::fullScreenEphemeral);
    EXPECT_EQ(vesko.camera->told.back().second, SceneLayout::contentWithPictureInPicture);   // the layout before
    EXPECT_EQ(presentation().layout(), SceneLayout::contentWithPictureInPicture);
    // presentDisplay() had already changed the layout, so the updateLayout() after it brings no
    // second announcement although it tells the camera app again.
    EXPECT_EQ(published, std::vector<SceneLayout>{SceneLayout::contentWithPictureInPicture});
    EXPECT_EQ(renderer.mainCameraLayers.back(),
              (std::pair{SceneLayout::contentWithPictureInPicture, PictureInPictureType::circle}));
}

TEST_F(PresentationTest, AShownSlideWithABackgroundTakesTheCameraInset)
{
    const auto document = makeDocument(1);
    const auto card = liveCard(document, 0);
    card->slide = slideWithBackground();

    // The slide belongs to the card, but the layout also depends on whether the slide service
    // reports one on screen, so the same call gives different results before and after
    // `slideShown` is set.
    presentation().updateLayout(card);
    EXPECT_EQ(presentation().layout(), SceneLayout::mainCamera);   // no slide shown yet

    slides.slideShown = true;
    presentation().updateLayout(card);
    EXPECT_EQ(presentation().layout(), SceneLayout::contentWithPictureInPicture);

    card->pictureInPicture = false;   // and the switch is on: no inset, full camera
    presentation().updateLayout(card);
    EXPECT_EQ(presentation().layout(), SceneLayout::mainCamera);
}

TEST_F(PresentationTest, Aside3DSelectsItsCanvasAndLeavesToWhatWasShown)
{
    const auto document = makeDocument(1);
    const auto card = liveCard(document, 0);
    card->slide = std::make_shared<Slide>(QStringLiteral("Title"), std::nullopt, SlideLayout::lowerThird);
    // The canvas name is the card id in upper case without braces, so a different spelling would
    // select another canvas. Entering the aside adds a prefix to the id, and leaving selects the
    // plain id again.
    const QString id = card->id().toString(QUuid::WithoutBraces).toUpper();

    presentation().toggleAside3D();
    EXPECT_EQ(presentation().layout(), SceneLayout::aside3D);
    EXPECT_EQ(presentation().changeTriggeringLayout.get(), SceneLayout::aside3D);
    presentation().toggleAside3D();
    EXPECT_EQ(presentation().layout(), SceneLayout::mainCamera);
    EXPECT_EQ(drawingMessages(), (QStringList{QStringLiteral("drawing select-canvas aside-3d-vantle") + id,
                                              QStringLiteral("drawing select-canvas ") + id}));
    // One camera update for each toggle: the first for entering the aside, the second for leaving
    // it.
    ASSERT_EQ(renderer.mainCameraLayers.size(), 2u);
    EXPECT_EQ(renderer.mainCameraLayers[0].first, SceneLayout::aside3D);

    // A host without a presentable still counts when leaving.
    FakeHost idle(events, QStringLiteral("idle"));
    // `item` is null here, so the content layout on leaving is chosen by the host's presence and
    // not by what it shows.
    presentation().setCurrentPresentingHost(&idle);
    presentation().toggleAside3D();
    presentation().toggleAside3D();
    EXPECT_EQ(presentation().layout(), SceneLayout::contentWithPictureInPicture);
    presentation().setCurrentPresentingHost(nullptr);

    // Without a current card the canvas has no id and leaving sends nothing.
    presentation().latestDoc = nullptr;
    events.clear();
    presentation().toggleAside3D();
    presentation().toggleAside3D();
    EXPECT_EQ(drawingMessages(), QStringList{QStringLiteral("drawing select-canvas aside-3d-vantle")});
}

TEST_F(PresentationTest, TogglePictureInPictureNeedsSomethingToShowTheCameraOver)
{
    const auto document = makeDocument(1);
    const auto card = liveCard(document, 0);
    int announcements = 0;
    QObject listening;
    QObject::connect(&presentation(), &Presentation::willChange, &listening, [&] { ++announcements; });

    // With nothing to put the camera over, the switch keeps its value, but observers still get one
    // willChange and so refresh.
    presentation().togglePictureInPicture();
    EXPECT_TRUE(presentation().enablePictureInPictureForLiveShares.get());
    EXPECT_EQ(announcements, 1);

    card->slide = slideWithBackground();
    slides.slideShown = true;
    // The first toggle with a background on screen switches the inset off and returns to the full
    // camera. The second restores both, so the layout is updated within the call and needs no
    // spinEvents().
    presentation().togglePictureInPicture();
    EXPECT_FALSE(presentation().enablePictureInPictureForLiveShares.get());
    EXPECT_EQ(presentation().layout(), SceneLayout::mainCamera);   // switch off: no inset over the background
    presentation().togglePictureInPicture();
    EXPECT_TRUE(presentation().enablePictureInPictureForLiveShares.get());
    EXPECT_EQ(presentation().layout(), SceneLayout::contentWithPictureInPicture);
}

// --- Presenting host and shared content -----------------------------------------------

TEST_F(PresentationTest, ShareTaskSharesTheDefaultThenStopsIt)
{
    knowCapture(QStringLiteral("Window A"));
    presentation().setDefaultShare(QStringLiteral("Window A"));
    // Any transform other than the identity will do; it is there so the end of the test can show
    // that stopping puts it back.
    AppState::shared().setSharedContentTransform(AffineTransform::scale(2, 2));

    presentation().startShareTask();
    EXPECT_FALSE(presentation().currentPresentingHost());   // in a task of its own
    spinEvents();
    EXPECT_EQ(presentation().currentPresentingHost(), &capture);
    EXPECT_EQ(VirtualCameraRenderer::shared().presentedItem(), capture.captures[QStringLiteral("Window A")]);
    EXPECT_EQ(presentation().layout(), SceneLayout::contentWithPictureInPicture);

    // The same call works as a switch: a host is presenting now, so the task stops it instead of
    // sharing the default again.
    presentation().startShareTask();
    spinEvents();
    EXPECT_EQ(capture.stopper.stops, 1);
    EXPECT_FALSE(presentation().currentPresentingHost());
    EXPECT_TRUE(AppState::shared().sharedContentTransform().isIdentity());
    EXPECT_EQ(presentation().layout(), SceneLayout::mainCamera);
}

TEST_F(PresentationTest, SharingFallsBackOnTheSharedDesktopAndThenOnACamera)
{
    // No default share is set, so startSharing() takes the name of the shared desktop.
    capture.sharedDesktopName.set(QStringLiteral("Display 2"));
    knowCapture(QStringLiteral("Display 2"));
    presentation().startSharing();
    EXPECT_EQ(events.first(), QStringLiteral("capture Display 2"));
    EXPECT_EQ(presentation().currentPresentingHost(), &capture);

    sources.cameras.insert(QStringLiteral("Desk Cam"));
    PresentingHost* shown = nullptr;
    // The screen capture doesn't know this name and answers with a null host, after which the same
    // name is tried as a camera.
    presentation().presentDisplay(QStringLiteral("Desk Cam"), [&](PresentingHost* host) { shown = host; });
    EXPECT_EQ(shown, &sources);
    EXPECT_EQ(presentation().currentPresentingHost(), &sources);

    // `shown` still points to the camera from the call before, so finding it null proves that the
    // completion runs even when no source matches. The previous host is dropped and the camera
    // layout comes back.
    presentation().presentDisplay(QStringLiteral("Nothing"), [&](PresentingHost* host) { shown = host; });
    EXPECT_EQ(shown, nullptr);
    EXPECT_FALSE(presentation().currentPresentingHost());
    EXPECT_EQ(presentation().layout(), SceneLayout::mainCamera);
    capture.sharedDesktopName.set(QString());
}

TEST_F(PresentationTest, ACardsSharedItemStopsThePreviousHostOnlyWhenTheSourceChanges)
{
    const auto document = makeDocument(4);
    knowCapture(QStringLiteral("Display 1"));
    // The first two cards name the same capture, the third a page in the browser and the fourth
    // nothing. Walking through them in order covers the cases where the host is kept before the
    // one where it must stop.
    cardAt(document, 0)->sharedSourceName = QStringLiteral("Display 1");
    cardAt(document, 1)->sharedSourceName = QStringLiteral("Display 1");
    cardAt(document, 2)->sharedSourceName = QStringLiteral("https://example.com/page");
    const auto plain = cardAt(document, 3);

    presentation().presentSharedItem(cardAt(document, 0), document);
    presentation().presentSharedItem(cardAt(document, 1), document);
    EXPECT_EQ(capture.stopper.stops, 0);   // the same capture keeps running

    // The browser page is shown by the same host: nothing to stop either.
    presentation().presentSharedItem(cardAt(document, 2), document);
    EXPECT_TRUE(events.contains(QStringLiteral("browser https://example.com/page")));
    EXPECT_EQ(presentation().currentPresentingHost(), &capture);
    EXPECT_EQ(capture.stopper.stops, 0);

    bool done = false;
    // A card without a shared source ends the sharing, so the host is stopped once. The completion
    // runs within the call because the fake stops at once.
    presentation().presentSharedItem(plain, document, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(presentation().currentPresentingHost());
    EXPECT_EQ(capture.stopper.stops, 1);
}

TEST_F(PresentationTest, ACardsMediaItemPlaysAsTheMovieAndMayMuteTheMicrophone)
{
    const auto document = makeDocument(2);
    for (int i = 0; i < 2; ++i) {
        auto slide = std::make_shared<Slide>();
        auto media = std::make_shared<MediaItem>(QStringLiteral("clip%1.mov").arg(i), QStringLiteral("public.mpeg-4"),
                                                 std::nullopt, nullptr, false, std::nullopt, false, MediaTime::zero(),
                                                 MediaItem::FollowAction{}, MediaItem::defaultVolume,
                                                 MediaItem::defaultPlaybackRate, MediaItem::defaultOpacity);
        // Only the first clip asks for a muted microphone, so the second card shows that the
        // automatic mute is lifted again.
        media->shouldMuteMicrophone = i == 0;
        slide->mediaItem = media;
        cardAt(document, i)->slide = slide;
    }
    LogCapture log;

    presentation().presentSharedItem(cardAt(document, 0), document);
    // The end of the log line tells whether a host was already presenting when the clip started:
    // none for the first clip, the movie host for the second.
    EXPECT_TRUE(log.contains(QStringLiteral("playing media item clip0.mov host? false")));
    EXPECT_TRUE(presentation().autoMutedMicrophone.get());
    EXPECT_EQ(presentation().currentPresentingHost(), &movie);
    EXPECT_EQ(presentation().layout(), SceneLayout::contentWithPictureInPicture);

    // The next movie replaces the source the movie host shows: the host itself goes on.
    presentation().presentSharedItem(cardAt(document, 1), document);
    EXPECT_TRUE(log.contains(QStringLiteral("playing media item clip1.mov host? true")));
    EXPECT_FALSE(presentation().autoMutedMicrophone.get());
    // Stopping the host between clips would also end the new one, since both are played by the
    // same object.
    EXPECT_EQ(movie.stopper.stops, 0);
}

TEST_F(PresentationTest, ACardsCameraBecomesTheSharedCameraAndReplacesACapture)
{
    const auto document = makeDocument(2);
    knowCapture(QStringLiteral("Display 1"));
    cardAt(document, 0)->sharedSourceName = QStringLiteral("Display 1");
    cardAt(document, 1)->cameraSourceName = QStringLiteral("Unknown Cam");
    presentation().presentSharedItem(cardAt(document, 0), document);

    // The capture is a different host from the video sources, so it has to be stopped; this is the
    // opposite of moving from a window to a browser page, which share one host.
    presentation().presentSharedItem(cardAt(document, 1), document);

    EXPECT_TRUE(events.contains(QStringLiteral("shared camera Unknown Cam")));
    EXPECT_EQ(presentation().currentPresentingHost(), &sources);   // even for a camera nobody has
    EXPECT_EQ(capture.stopper.stops, 1);
}

TEST_F(PresentationTest, SyncPresentedItemAssignsOnlyWhenTheSourceChanged)
{
    int assignments = 0;
    QObject listening;
    QObject::connect(&VirtualCameraRenderer::shared(), &VirtualCameraRenderer::presentedItemAssigned, &listening,
                     [&] { ++assignments; });
    FakeHost host(events, QStringLiteral("host"));
    host.item = std::make_shared<FakePresentable>(QStringLiteral("one"));

    // Setting the host already assigns its item, so the sync right after it finds the same source
    // and assigns nothing: one assignment for two calls.
    presentation().setCurrentPresentingHost(&host);
    presentation().syncPresentedItem();
    EXPECT_EQ(assignments, 1);

    const auto first = host.item;   // the host keeps what it showed alive
    host.item = std::make_shared<FakePresentable>(QStringLiteral("one"));   // another object, same source
    presentation().syncPresentedItem();
    EXPECT_EQ(assignments, 1);

    // A new identifier makes it a new source, unlike the replacement above, which differed only as
    // an object. Comparing the pointers instead would count an assignment for that one too.
    host.item = std::make_shared<FakePresentable>(QStringLiteral("two"));
    presentation().syncPresentedItem();
    EXPECT_EQ(assignments, 2);
    EXPECT_EQ(VirtualCameraRenderer::shared().presentedItem(), host.item);

    // Removing the host is a change as well: it assigns null, so the renderer doesn't go on
    // showing the last item.
    presentation().setCurrentPresentingHost(nullptr);
    EXPECT_EQ(assignments, 3);
    EXPECT_FALSE(VirtualCameraRenderer::shared().presentedItem());
}

} // namespace
