// The audio inputs panel on a private PipeWire whose stand-in microphones the audio state
// lists: a pad for each router in the mix, pads whose switches reach their router and its
// channel, the add menu, and the music pad with its stop button over a real track.
#include "app/audio/views/AudioInputsView.h"

#include "Features/Audio/AEModules/VKMixableChannelModule.h"
#include "Features/Audio/AEModules/VKMusicPlayerModule.h"
#include "app/audio/engine/AEAudioFilePlayerModule.h"
#include "Features/Audio/AEModules/VantleAudioController.h"
#include "app/audio/AudioCaptureSource.h"
#include "app/audio/AudioControllerMusicMix.h"
#include "app/audio/AudioRouter.h"
#include "app/audio/AudioState.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "app/audio/MusicActor.h"
#include "app/audio/MusicPlaybackSource.h"
#include "app/audio/views/AddAudioSourceButton.h"
#include "app/audio/views/AudioPad.h"
#include "app/audio/views/MusicAccessoryView.h"
#include "app/audio/views/PickMicButton.h"
#include "app/model/MusicControl.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/ScreenCaptureState.h"
#include "platform/core/FileWrapper.h"
#include "tests/app/audio/ManualMusicClock.h"
#include "tests/app/audio/ToneFile.h"
#include "tests/support/AudioSession.h"
#include "tests/support/MenuText.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFile>
#include <QLayout>
#include <QMenu>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vantle {
namespace {

// A window's sound capture as its router sees it.
class WindowCapture final : public AudioCaptureSource {
public:
    WindowCapture(QString name, std::uint32_t windowId) : name_(std::move(name)), windowId_(windowId) {}
    QString audioSourceName() const override { return name_; }
    // For window 11 this gives "window-11".
    QString audioChannelIdentifier() const override { return QStringLiteral("window-%1").arg(windowId_); }
    Captured captured() const override { return Captured::window; }
    std::optional<std::uint32_t> capturedWindowId() const override { return windowId_; }
    bool capturesAudio() const override { return true; }
    // The sink is dropped, so this capture never delivers sound. The tests need only its router
    // and its identity.
    void setAudioSink(AudioSink) override {}

private:
    QString name_;
    std::uint32_t windowId_;
};

// Screen capture as the panel reaches it, remembering the windows whose sound it was asked for.
class WindowList final : public ScreenCaptureState {
public:
    // Notes the window asked for and reports failure at once, before returning, so a test can see
    // what the menu does when a capture does not start.
    void captureAudio(const ShareableWindow& window, std::function<void(bool)> done) override
    {
        asked.push_back(window.windowId);
        if (done) done(false);
    }
    std::vector<quint64> asked;
};

class AudioInputsViewTest : public test::AudioSessionSuite {
protected:
    static void SetUpTestSuite()
    {
        AudioSessionSuite::SetUpTestSuite();
        // Without a running session there is nothing to add devices to. Problems are recorded in
        // `readiness` here and further down instead of being asserted.
        if (!readiness.ready()) return;
        if (!session->addDevice(QStringLiteral("speakers"), QStringLiteral("Audio/Sink"), QStringLiteral("Speakers")) ||
            !session->addDevice(QStringLiteral("desk-mic"), QStringLiteral("Audio/Source"), QStringLiteral("Desk Mic")) ||
            !session->addDevice(QStringLiteral("room-mic"), QStringLiteral("Audio/Source"), QStringLiteral("Room Mic"))) {
            readiness.failure = QStringLiteral("the stand-in devices did not appear");
            return;
        }
        session->setDefault(QStringLiteral("default.audio.source"), QStringLiteral("desk-mic"));
        AudioState::shared().setUp();
        // Devices reach the audio state through the event loop, so the suite waits until both
        // microphones are listed before any test looks them up.
        if (!test::spinUntil([] { return entry(QStringLiteral("desk-mic")) && entry(QStringLiteral("room-mic")); }))
            readiness.failure = QStringLiteral("the audio state did not list the stand-in microphones");
    }

    void SetUp() override
    {
        AudioSessionSuite::SetUp();
        ASSERT_TRUE(temp.isValid());
        // Every test starts with the desk microphone as main source, whatever the test before it
        // selected.
        audio().setSelectedSource(AudioSourceSelection::device(entry(QStringLiteral("desk-mic"))));
        test::spinEvents();
    }
    void TearDown() override
    {
        // Added microphones and captures leave the mix again.
        for (const auto& device : audio().selectedDevices.get())
            if (device->audioRouter()) device->audioRouter()->disconnect();
        // Lets go of the test's own references to the captures and their routers, which were held
        // to keep them alive during the test.
        captures.clear();
        test::spinEvents();
    }

    static AudioState& audio() { return AudioState::shared(); }
    // Looks the device up afresh on each call and returns null while it is not listed, which also
    // makes it usable as a waiting condition.
    static std::shared_ptr<AvailableAudioInputDevice> entry(const QString& uid)
    {
        for (const auto& device : AudioState::shared().availableInputDevices.get())
            if (device->id() == uid) return device;
        return nullptr;
    }
    // Leaves out separators, so the tests compare only the entries and their order.
    static QStringList menuTexts(QToolButton& button)
    {
        QStringList texts;
        for (QAction* action : button.menu()->actions())
            if (!action->isSeparator()) texts << test::visibleText(action->text());
        return texts;
    }
    // Returns the routers in pad order, as plain pointers compared by identity. A pad whose router
    // is of another type gives a null entry, which makes the comparison fail instead of being
    // passed over.
    static std::vector<AudioRouter*> routersOf(const AudioInputsView& view)
    {
        std::vector<AudioRouter*> routers;
        for (AudioPad* pad : view.pads()) routers.push_back(dynamic_cast<AudioRouter*>(pad->router().get()));
        return routers;
    }

    // A window's sound in the mix, with its router registered as captures' routers are.
    std::shared_ptr<AudioRouter> captureWindow(const QString& name, std::uint32_t windowId)
    {
        auto capture = std::make_shared<WindowCapture>(name, windowId);
        auto router = AudioRouter::make(name, AudioSourceSelection::screen(capture), true, audio().audioController());
        // The audio state's list holds routers weakly, as the lock() below shows, so the fixture
        // has to own both the capture and its router.
        captures.emplace_back(capture, router);
        // Registration may come a little later than the router itself; a panel refreshed before
        // that could miss it.
        test::spinUntil([&] {
            const auto& known = audio().knownRouters();
            return std::any_of(known.begin(), known.end(), [&](const auto& r) { return r.lock() == router; });
        });
        return router;
    }

    // Starts the tone as a card's music cue does and waits for its channel.
    std::shared_ptr<MusicPlaybackSource> startMusic(MusicActor& actor)
    {
        // The cue names its track by file name, so the tone is placed under that name in the
        // document's container.
        auto document = TarquelleDoc::fromText(QStringLiteral("Card"));
        document->container()->setChild(QStringLiteral("tone.wav"), FileWrapper::regularFile(test::toneFile(temp.path())));
        // The start volume of 0.8 is the level the fade-out test later measures from.
        actor.apply(std::make_shared<MusicControl>(MusicControl::Action::start, QStringLiteral("tone.wav"), std::nullopt, 0.8f),
                    document, {});
        // The player is published and given its channel some time after apply(), so both are
        // awaited. This is an EXPECT because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(test::spinUntil([&] { return actor.musicPlayer.get() && actor.musicPlayer.get()->audioRouter().channelModule(); }));
        return actor.musicPlayer.get();
    }

    QTemporaryDir temp;
    // Time for the music actor moves only when a test advances this clock, so fades do not depend
    // on how fast the machine runs.
    test::ManualMusicClock clock;
    // Built on the shared audio controller, so music started in a test sounds in the same mix as
    // the microphones.
    AudioControllerMusicMix mix{AudioState::shared().audioController()};
    WindowList windows;
    std::vector<std::pair<std::shared_ptr<WindowCapture>, std::shared_ptr<AudioRouter>>> captures;
};

TEST_F(AudioInputsViewTest, APadForEveryRouterInTheMixInThePanelsOrder)
{
    MusicActor actor(mix, clock);
    AudioInputsView view(AudioPadLayout::pad, audio(), actor, windows);
    const auto desk = entry(QStringLiteral("desk-mic"));
    ASSERT_TRUE(desk->audioRouter());
    // At the start only the main microphone has a pad.
    EXPECT_EQ(routersOf(view), std::vector<AudioRouter*>{desk->audioRouter().get()});

    AddAudioSourceButton add(AudioPadLayout::pad, audio(), windows);
    add.addMicrophone(entry(QStringLiteral("room-mic")));
    const auto window = captureWindow(QStringLiteral("Editor: notes.txt"), 11);
    const auto track = startMusic(actor);
    test::spinEvents();
    view.refresh();

    const auto room = entry(QStringLiteral("room-mic"))->audioRouter();
    ASSERT_TRUE(room);
    // The panel's order is main source, music, window capture, added microphone. The room
    // microphone was added first here and still comes last, so the order does not follow the time
    // of adding.
    EXPECT_EQ(routersOf(view), (std::vector<AudioRouter*>{desk->audioRouter().get(), &track->audioRouter(),
                                                          window.get(), room.get()}));
    // Only the music pad has the stop button.
    for (AudioPad* pad : view.pads())
        EXPECT_EQ(qobject_cast<MusicAccessoryView*>(pad->accessory()) != nullptr, pad->router().get() == &track->audioRouter());

    // A track that played to its end reports its channel removed: its pad goes, the track stays published.
    const auto musicChannel = track->audioRouter().channelModule();
    ASSERT_TRUE(musicChannel);
    // Stands in for the track reaching its end, without waiting for it to play out.
    musicChannel->markRemoved();
    view.refresh();
    EXPECT_EQ(routersOf(view).size(), 3u);
    EXPECT_EQ(actor.musicPlayer.get(), track);
}

TEST_F(AudioInputsViewTest, MuteMonitoringAndFaderReachTheRouterAndItsChannel)
{
    MusicActor actor(mix, clock);
    AudioInputsView view(AudioPadLayout::vertical, audio(), actor, windows);
    ASSERT_EQ(view.pads().size(), 1u);
    AudioPad& pad = *view.pads().front();
    AudioRouter& router = dynamic_cast<AudioRouter&>(*pad.router());
    // The router gets its channel only after a while, and the checks below need both.
    ASSERT_TRUE(test::spinUntil([&] { return router.channelModule() != nullptr; }));
    const auto channel = router.channelModule();

    // The fader counts in hundredths, so 40 becomes a volume of 0.4 on the router and on its
    // channel.
    pad.fader()->setValue(40);
    EXPECT_DOUBLE_EQ(router.outputVolume(), 0.4);
    EXPECT_FLOAT_EQ(channel->targetVolume(), 0.4f);

    pad.muteButton()->click();
    EXPECT_TRUE(router.isMuted.get());
    // Muting brings the channel's target to zero. Unmuting has to bring back 0.4, so the fader's
    // level must survive the mute.
    EXPECT_FLOAT_EQ(channel->targetVolume(), 0.0f);
    pad.muteButton()->click();
    EXPECT_FALSE(router.isMuted.get());
    EXPECT_FLOAT_EQ(channel->targetVolume(), 0.4f);

    // Monitoring is a stored setting and may start either way, so the test compares with the
    // opposite of what it finds.
    const bool monitoring = router.headphoneMonitoring();
    pad.monitorButton()->click();
    EXPECT_EQ(router.headphoneMonitoring(), !monitoring);
    EXPECT_EQ(channel->includeInHeadphones(), !monitoring);

    // The pad follows a change made elsewhere (a URL command, another panel).
    router.isMuted = true;
    // Checked without running the event loop: the button has to follow the router at once.
    EXPECT_TRUE(pad.muteButton()->isChecked());
    EXPECT_EQ(pad.muteSymbolName(), QStringLiteral("speaker.slash"));
    router.isMuted = false;
    pad.monitorButton()->click();   // back as it was stored
}

TEST_F(AudioInputsViewTest, TheAddMenuOffersTheListedMicrophonesNotYetAddedAndUncapturedWindows)
{
    AddAudioSourceButton add(AudioPadLayout::pad, audio(), windows);
    // The main microphone is offered too: it is not among the added ones.
    EXPECT_EQ(menuTexts(add), (QStringList{"Desk Mic", "Room Mic", "App Audio"}));

    add.addMicrophone(entry(QStringLiteral("room-mic")));
    // Only the added microphone is in this list; the main one is kept apart as the selected
    // source.
    ASSERT_EQ(audio().selectedDevices.get().size(), 1u);
    EXPECT_EQ(audio().selectedDevices.get().front(), entry(QStringLiteral("room-mic")));
    EXPECT_TRUE(entry(QStringLiteral("room-mic"))->audioRouter());
    // The menu is built again by hand here, as it would otherwise still show the entries from
    // before the microphone was added.
    add.rebuildMenu();
    EXPECT_EQ(menuTexts(add), (QStringList{"Desk Mic", "App Audio"}));

    windows.allWindows = std::vector<ShareableWindow>{
        {11, QStringLiteral("notes.txt"), ShareableWindow::Application{QStringLiteral("Editor"), QStringLiteral("org.example.Editor")}},
        {12, QStringLiteral("song"), ShareableWindow::Application{QStringLiteral("Player"), QStringLiteral("org.example.Player")}},
    };
    // Window 11 is now in the mix, so of the two listed windows only number 12 may be offered,
    // labelled with its application and title.
    captureWindow(QStringLiteral("Editor: notes.txt"), 11);
    add.rebuildMenu();
    EXPECT_EQ(menuTexts(add), (QStringList{"Desk Mic", "App Audio", "Player: song"}));

    test::findAction({add.menu()}, QStringLiteral("Player: song"))->trigger();
    test::spinEvents();
    EXPECT_EQ(windows.asked, std::vector<quint64>{12});
    // That capture failed to start: the window is still offered.
    add.rebuildMenu();
    EXPECT_TRUE(menuTexts(add).contains("Player: song"));
}

TEST_F(AudioInputsViewTest, AMicrophoneBothAddedAndOnceTheMainSourceKeepsSoundingAndListed)
{
    MusicActor actor(mix, clock);
    AudioInputsView view(AudioPadLayout::pad, audio(), actor, windows);
    AddAudioSourceButton add(AudioPadLayout::pad, audio(), windows);
    const auto desk = entry(QStringLiteral("desk-mic"));
    const auto room = entry(QStringLiteral("room-mic"));
    // Asks for two things: the router has a channel, and the controller lists that very channel. A
    // router holding a channel that is not in the controller's list would be silent.
    auto inMix = [&](const std::shared_ptr<AvailableAudioInputDevice>& device) {
        return test::spinUntil([&] {
            const auto router = device->audioRouter();
            const auto channels = audio().audioController().channelModules();
            return router && router->channelModule() &&
                   std::find(channels.begin(), channels.end(), router->channelModule()) != channels.end();
        });
    };
    // Refreshes the panel first, so the answer reflects the present state and not the last event
    // handled.
    auto padFor = [&](const std::shared_ptr<AvailableAudioInputDevice>& device) {
        view.refresh();
        const auto routers = routersOf(view);
        return device->audioRouter() &&
               std::find(routers.begin(), routers.end(), device->audioRouter().get()) != routers.end();
    };
    // Looks in the list of added microphones, which the main source does not enter by being
    // selected. Mix, panel and list are checked separately because a device can be in one and
    // missing from another.
    auto listed = [&](const std::shared_ptr<AvailableAudioInputDevice>& device) {
        const auto& added = audio().selectedDevices.get();
        return std::find(added.begin(), added.end(), device) != added.end();
    };

    // The main microphone is switched away from, then added with "+" from the menu.
    audio().setSelectedSource(AudioSourceSelection::device(room));
    test::spinEvents();
    // Once it is no longer the main source and has not been added, the desk microphone stops
    // recording.
    EXPECT_FALSE(desk->recordingEnabled());
    add.rebuildMenu();
    test::findAction({add.menu()}, QStringLiteral("Desk Mic"))->trigger();
    EXPECT_TRUE(inMix(desk)) << "the added microphone's router reaches the mix";
    EXPECT_TRUE(padFor(desk));
    EXPECT_TRUE(listed(desk));

    // An added microphone becomes the main source, then another one does.
    audio().setSelectedSource(AudioSourceSelection::device(desk));
    test::spinEvents();
    EXPECT_TRUE(inMix(desk));
    audio().setSelectedSource(AudioSourceSelection::device(room));
    test::spinEvents();
    EXPECT_TRUE(inMix(desk)) << "no longer the main source, it still sounds as an added one";
    EXPECT_TRUE(padFor(desk));
    EXPECT_TRUE(listed(desk));
    // The new main source sounds beside it; neither replaces the other.
    EXPECT_TRUE(inMix(room));
    add.rebuildMenu();
    EXPECT_FALSE(menuTexts(add).contains("Desk Mic")) << "it is added already";
}

TEST_F(AudioInputsViewTest, ThePointerOnTheAddButtonListsTheWindowsAgain)
{
    int refreshes = 0;
    // The hook is static and captures a local counter by reference, so it has to be cleared at the
    // end of the test, before the counter goes away.
    AddAudioSourceButton::setRefreshShareableContent([&] { ++refreshes; });
    AddAudioSourceButton add(AudioPadLayout::pad, audio(), windows);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(&add, &enter);
    // Hovering is set as soon as the event is delivered, while the refresh is counted only after
    // the event loop has run.
    EXPECT_TRUE(add.hoveringAddInput());
    test::spinEvents();
    EXPECT_EQ(refreshes, 1);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&add, &leave);
    EXPECT_FALSE(add.hoveringAddInput());
    AddAudioSourceButton::setRefreshShareableContent({});
}

TEST_F(AudioInputsViewTest, WithNothingSelectedOnlyTheRowAndColumnLayoutsShowThePicker)
{
    MusicActor actor(mix, clock);
    // Undoes the selection made in SetUp(), so both panels are built without a main source.
    audio().setSelectedSource(AudioSourceSelection::none());
    AudioInputsView grid(AudioPadLayout::pad, audio(), actor, windows);
    AudioInputsView row(AudioPadLayout::horizontal, audio(), actor, windows);
    EXPECT_EQ(grid.picker(), nullptr);
    ASSERT_NE(row.picker(), nullptr);
    // The qualified call makes sure that QWidget's layout() is meant, whatever the view itself
    // declares under that name. The picker has to be the first item in the row.
    EXPECT_EQ(row.QWidget::layout()->itemAt(0)->widget(), row.picker());

    // Choosing a microphone in the picker makes it the main source, and its pad replaces the picker.
    row.picker()->rebuildMenu();
    test::findAction({row.picker()->menu()}, QStringLiteral("Room Mic"))->trigger();
    EXPECT_EQ(audio().selectedSource().device(), entry(QStringLiteral("room-mic")));
    // The panel swaps the picker for a pad while events are handled, not inside the menu action's
    // own call.
    test::spinEvents();
    EXPECT_EQ(row.picker(), nullptr);
    ASSERT_EQ(row.pads().size(), 1u);
    EXPECT_EQ(row.pads().front()->router(), entry(QStringLiteral("room-mic"))->audioRouter());
}

TEST_F(AudioInputsViewTest, TheMusicStopButtonFadesOverTwoSecondsAndThePadLeaves)
{
    MusicActor actor(mix, clock);
    AudioInputsView view(AudioPadLayout::pad, audio(), actor, windows);
    const auto track = startMusic(actor);
    test::spinEvents();
    view.refresh();
    MusicAccessoryView* stop = nullptr;
    for (AudioPad* pad : view.pads())
        if (auto* accessory = qobject_cast<MusicAccessoryView*>(pad->accessory())) stop = accessory;
    // Everything below works through this button, so the test stops here if no pad carries one.
    ASSERT_NE(stop, nullptr);
    EXPECT_DOUBLE_EQ(stop->progress(), 0.0);
    // The ring follows the music channel's file player (which plays on in the session).
    static_cast<VKMusicPlayerModule*>(audio().audioController().musicPlayer().get())->playerModule().setCurrentTime(0.5);
    stop->refreshProgress();
    // The tolerance is wide because the player keeps running in real time between the jump and the
    // reading.
    EXPECT_NEAR(stop->progress(), 0.5, 0.2);

    stop->click();
    // Waits until the actor has taken in the stop, so that the clock is not moved before the fade
    // has begun.
    ASSERT_TRUE(test::spinUntil([&] { return !actor.busy(); }));
    // Half of the two-second fade takes 0.8 down to 0.4. An even slide would be at 0.38 after 1.05
    // seconds, so the exact 0.4 below shows a volume that moves in steps; the extra 0.05 makes
    // sure the step due at one second has run.
    clock.advance(1.05, [&] { test::spinUntil([&] { return !actor.busy(); }); });
    EXPECT_NEAR(track->audioRouter().outputVolume(), 0.4, 1e-6) << "half way down after one second";
    // Brings the total to 2.15 seconds, past the end of the fade. The actor then withdraws the
    // player, while `track` keeps the object alive for the last checks.
    clock.advance(1.1, [&] { test::spinUntil([&] { return !actor.busy(); }); });
    EXPECT_EQ(actor.musicPlayer.get(), nullptr);
    EXPECT_NEAR(track->audioRouter().outputVolume(), 0.0, 1e-6);
    EXPECT_FLOAT_EQ(track->audioRouter().channelModule()->targetVolume(), 0.0f);
    test::spinEvents();
    // No refresh() is called here: the panel has to drop the music pad by itself once the player
    // is withdrawn.
    EXPECT_EQ(routersOf(view).size(), 1u) << "only the main microphone's pad is left";
}

} // namespace
} // namespace vantle
