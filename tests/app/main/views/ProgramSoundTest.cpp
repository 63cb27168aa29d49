// The program's sound as the running program wires it: the parts made in this process on
// a private PipeWire, reached through the "Output" menu's "Virtual Mic" and "Headphone
// Output" items and the first-run checklist, and seen from outside as PipeWire nodes.
#include "app/main/ProgramParts.h"

#include "Features/Audio/AEModules/VantleAudioController.h"
#include "app/audio/AudioState.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "app/audio/VirtualMic.h"
#include "app/audio/engine/AEAudioDevice.h"
#include "app/audio/engine/AEIOAudioUnit.h"
#include "Features/Audio/AEModules/VKAudioUnitBufferedOutput.h"
#include "app/model/MediaItem.h"
#include "app/output/InstallationState.h"
#include "app/output/ProgramFeedState.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/sources/MovieAudioRouting.h"
#include "Features/Audio/AEModules/VKMixableChannelModule.h"
#include "app/audio/AudioRouter.h"
#include "app/audio-ui/AudioControlPanel.h"
#include "app/audio-ui/AudioFader.h"
#include "app/audio-ui/AudioInputControlPad.h"
#include "app/audio-ui/AudioMeter.h"
#include "app/audio-ui/DashboardAudioControls.h"
#include "app/audio-ui/LUFSMeterView.h"
#include "app/audio/MusicActor.h"
#include "app/audio/MusicPlaybackSource.h"
#include "app/audio/views/AddAudioSourceButton.h"
#include "app/audio/views/AudioInputsView.h"
#include "app/audio/views/AudioPad.h"
#include "app/shell/ScreenCaptureState.h"
#include "tests/app/main/LiveMusicCard.h"
#include "app/audio/views/PadButton.h"
#include "app/shell/ExtensionState.h"
#include "app/shell/Settings.h"
#include "app/shell/views/StudioOutputMenu.h"
#include "tests/app/output/views/ProgramFeedParts.h"
#include "tests/support/AudioSession.h"
#include "tests/support/MenuText.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace vantle {
namespace {

// The node name to look for from outside. It comes from the program's own constant, so renaming
// the device there keeps these tests looking for the right node.
const QString virtualMic = QString::fromLatin1(VirtualMic::defaultDeviceUID);

// One private PipeWire with two outputs, then the parts, for the whole process.
class ProgramSoundEnvironment : public ::testing::Environment {
public:
    // The order matters: the session must run and list its devices before the parts are made. When
    // either step fails this returns early, leaving parts null and the reason in readiness, which
    // the fixture's SetUp consults before a test goes on.
    void SetUp() override
    {
        session = std::make_unique<test::AudioSession>();
        readiness = session->start();
        if (!readiness.ready()) return;
        // The first string is the node's identifier, which a test later compares with a device's
        // UID, and the last is the name the menus show. Changing either breaks the lookups below.
        // The || stops at the first device that fails to appear.
        if (!session->addDevice(QStringLiteral("desk-speakers"), QStringLiteral("Audio/Sink"), QStringLiteral("Desk Speakers")) ||
            !session->addDevice(QStringLiteral("studio-phones"), QStringLiteral("Audio/Sink"), QStringLiteral("Studio Phones")) ||
            !session->addDevice(QStringLiteral("qa-phones"), QStringLiteral("Audio/Sink"), QStringLiteral("Q&A Phones")) ||
            !session->addDevice(QStringLiteral("qa-mic"), QStringLiteral("Audio/Source"), QStringLiteral("Q&A Mic"))) {
            readiness.failure = QStringLiteral("the stand-in outputs did not appear");
            return;
        }
        parts = std::make_unique<ProgramParts>();
    }
    void TearDown() override
    {
        // Reverse of the order of creation: the parts go while the session they were made on still
        // exists. After an early return from SetUp parts is null, and resetting it does nothing.
        parts.reset();
        session.reset();
    }

    // Static, so that the fixture reaches them without the environment object. They last for the
    // whole process, so what one test changes in them is still changed when the next one starts.
    static inline std::unique_ptr<test::AudioSession> session;
    static inline test::Readiness readiness;
    static inline std::unique_ptr<ProgramParts> parts;
};

// The variable exists only to make the registration run during static initialisation, before the
// tests start. GoogleTest takes ownership of the environment, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ProgramSoundEnvironment);

class ProgramSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Checked before the menu is filled, since without a ready session there are no parts
        // behind it. The fixture is built anew for each test, so output_ receives its items once.
        VANTLE_REQUIRE_READY(ProgramSoundEnvironment::readiness);
        studio_.addItems(&output_);
    }

    // Returns null both when no item has this title and when the item found opens no submenu, so a
    // caller's single null check covers the two cases.
    QMenu* submenu(const char* title)
    {
        for (QAction* item : output_.actions())
            if (test::visibleText(item->text()) == QLatin1String(title)) return item->menu();
        return nullptr;
    }
    // The text must match in full, including the leading space that an unticked headphone row
    // carries. A row's text changes when it is ticked, so " Studio Phones" no longer finds that
    // row after it has been chosen.
    static QAction* item(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions())
            if (test::visibleText(action->text()) == text) return action;
        return nullptr;
    }
    static test::AudioSession& session() { return *ProgramSoundEnvironment::session; }
    // The router control panel the last click opened.
    static AudioControlPanel* shownPanel()
    {
        // The click returns no pointer to what it opened, so the panel is looked for among the
        // application's windows. With several panels visible the last one in the list wins, and Qt
        // promises no order there. A test should therefore close its panel before it ends. Null
        // means that none is visible.
        AudioControlPanel* panel = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<AudioControlPanel*>(window); candidate && candidate->isVisible()) panel = candidate;
        return panel;
    }

    // Built on the shared states, so an item triggered here changes the same objects that the
    // tests read back. Members are destroyed in reverse order, which means output_ goes before
    // studio_.
    StudioOutputMenu studio_{ExtensionState::shared(), AudioState::shared(), Settings::shared()};
    QMenu output_;
};

TEST_F(ProgramSoundTest, TheVirtualMicMenuSwitchesThePublicationAndTheChecklistSeesIt)
{
    ASSERT_TRUE(session().waitForNode(virtualMic)) << "the program did not publish its virtual microphone";
    // Taken once and asked again after each switch below, so the result has to follow the current
    // state instead of freezing it at the moment of the call.
    const auto checks = InstallationState::systemChecks();
    EXPECT_TRUE(checks.virtualMicInstalled());

    QMenu* mic = submenu("Virtual Mic");
    ASSERT_TRUE(mic);
    QAction* uninstall = item(mic, QStringLiteral("Uninstall Virtual Mic"));
    QAction* install = item(mic, QStringLiteral("Install Virtual Mic"));
    ASSERT_TRUE(uninstall && install);

    uninstall->trigger();
    // Passing false waits for the node to vanish. The checklist is polled separately, because it
    // may notice the change later than an outside observer of PipeWire does.
    EXPECT_TRUE(session().waitForNode(virtualMic, false));
    EXPECT_TRUE(test::spinUntil([&] { return !checks.virtualMicInstalled(); }));
    EXPECT_EQ(AudioState::shared().restartMessage.get(), QStringLiteral("Uninstalled Virtual Mic"));

    // Besides testing the way back, this publishes the microphone again for the tests that share
    // this process.
    install->trigger();
    EXPECT_TRUE(session().waitForNode(virtualMic));
    EXPECT_TRUE(test::spinUntil([&] { return checks.virtualMicInstalled(); }));
    EXPECT_EQ(AudioState::shared().restartMessage.get(), QStringLiteral("Virtual mic installed"));
}

TEST_F(ProgramSoundTest, HeadphoneRowsNameTheOutputsAndMoveTheHeadphoneMix)
{
    QMenu* headphones = submenu("Headphone Output");
    ASSERT_TRUE(headphones);
    // Emitting aboutToShow lets the menu refresh its rows without being opened on screen. The
    // titles are raw action texts, so the space or tick in front of a name is part of what is
    // compared.
    const auto rows = [&] {
        emit headphones->aboutToShow();
        QStringList titles;
        for (QAction* action : headphones->actions()) titles << action->text();
        return titles;
    };
    // Polled, because the program learns of PipeWire's devices asynchronously and the first
    // refresh may come before they are known.
    ASSERT_TRUE(test::spinUntil([&] { return rows().contains(QStringLiteral(" Studio Phones")); }));
    EXPECT_TRUE(rows().contains(QStringLiteral(" Desk Speakers")));

    item(headphones, QStringLiteral(" Studio Phones"))->trigger();
    AudioState& audio = AudioState::shared();
    EXPECT_EQ(audio.preferredHeadphoneOutputName.get(), QStringLiteral("Studio Phones"));
    // The preferred name is stored at once, but the output unit moves to the device later. Until
    // then it may have no device, hence the null check. The comparison uses the node's identifier,
    // not the name shown in the menu.
    EXPECT_TRUE(test::spinUntil([&] {
        const auto device = audio.audioController().headphoneOutput().ioUnit()->audioDevice();
        return device && device->UID() == QStringLiteral("studio-phones");
    }));
    EXPECT_TRUE(audio.isPreferredHeadphoneOutputActive());
    // The rows are refreshed again, and the tick must now stand where the space was, on the chosen
    // row alone of these two.
    EXPECT_TRUE(rows().contains(QStringLiteral("\u2714 Studio Phones")));
    EXPECT_TRUE(rows().contains(QStringLiteral(" Desk Speakers")));
}

// A device whose name holds "&" is listed under that name in every menu of devices,
// with no letter of it taken for a keyboard shortcut, and choosing it stores the name.
TEST_F(ProgramSoundTest, DeviceNamesWithAnAmpersandShowAsTheyAreInTheMenus)
{
    // The feed state is shared by the whole process, so its device list and chosen name are saved
    // here and put back at the end of the test.
    ProgramFeedState& feed = ProgramFeedState::shared();
    const auto devicesBefore = feed.devices.get();
    const QString outputBefore = feed.outputDeviceName.get();
    feed.devices.set({std::make_shared<test::NamedDevice>(QStringLiteral("Q&A iPad"))});
    DashboardAudioControls dashboard(AudioState::shared(), ScreenCaptureState::shared());
    auto* add = dashboard.findChild<AddAudioSourceButton*>();
    ASSERT_TRUE(add);

    // One entry for each menu: the row to find and how to tell that choosing it took effect. Only
    // the headphone row starts with a space, the place of its tick.
    const struct {
        const char* menu;
        QMenu* items;
        QString row;
        std::function<bool()> chosen;
    } cases[] = {
        {"Headphone Output", submenu("Headphone Output"), QStringLiteral(" Q&A Phones"),
         [] { return AudioState::shared().preferredHeadphoneOutputName.get() == QStringLiteral("Q&A Phones"); }},
        {"Add Audio Source", add->menu(), QStringLiteral("Q&A Mic"),
         [] {
             const auto& added = AudioState::shared().selectedDevices.get();
             return std::any_of(added.begin(), added.end(),
                                [](const auto& device) { return device->name() == QStringLiteral("Q&A Mic"); });
         }},
        {"Program Feed", submenu("Program Feed"), QStringLiteral("Q&A iPad"),
         [&feed] { return feed.outputDeviceName.get() == QStringLiteral("Q&A iPad"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        ASSERT_TRUE(c.items);
        QAction* row = nullptr;
        // The menu is refreshed on every attempt and the row looked up afresh, so row belongs to
        // the latest refresh when the loop ends.
        EXPECT_TRUE(test::spinUntil([&] {
            emit c.items->aboutToShow();
            row = item(c.items, c.row);
            return row != nullptr;
        })) << "no row reads \"" << c.row.toStdString() << "\"";
        // The missing row has already been reported. Going on instead of returning lets the other
        // menus be tried and the shared state be restored below.
        if (!row) continue;
        // In a Qt action text a single "&" marks the next letter as a shortcut, so "Q&A Mic" would
        // show as "QA Mic" with A as its key. Written as "Q&&A Mic" it shows one "&" and has no
        // shortcut.
        EXPECT_EQ(test::mnemonics(row->text()), QString());
        row->trigger();
        EXPECT_TRUE(test::spinUntil(c.chosen));
    }

    // The selected inputs live in the shared state and would stay connected after this test. A
    // device may have no router, so that is checked first.
    for (const auto& device : AudioState::shared().selectedDevices.get())
        if (device->audioRouter()) device->audioRouter()->disconnect();
    feed.devices.set(devicesBefore);
    feed.outputDeviceName.set(outputBefore);
}

TEST_F(ProgramSoundTest, AMoviesSoundGoesIntoItsRoutersChannel)
{
    auto item = std::make_shared<MediaItem>(QStringLiteral("clip.mp4"), QStringLiteral("public.mpeg-4"), std::nullopt,
                                            nullptr, false, std::nullopt, false, MediaTime::zero(),
                                            MediaItemFollowAction::pause, 1.0f, 1.0f, 1.0f);
    MovieAudioRouting routing(item);
    ASSERT_TRUE(routing.router());
    routing.connect();   // as the movie source does when it loads the file
    EXPECT_TRUE(routing.isConnected()) << "the program's connector gave the movie no input";
    // Kept in a local because the channel is asked again after disconnect(), when the router may
    // have let go of it.
    const auto channel = routing.router()->channelModule();
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->uid(), QStringLiteral("movie"));
    EXPECT_FALSE(channel->shouldSendToVirtualMic());   // a movie is heard on the headphones only
    const auto channels = AudioState::shared().audioController().channelModules();
    EXPECT_NE(std::find(channels.begin(), channels.end(), channel), channels.end());
    // Eight samples make four frames of two channels, which is the 4 passed below. The delivery
    // has to come between connect() and disconnect(), while the channel is in the mix.
    const float stereo[8] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    routing.deliver(stereo, 4, 0.0);

    routing.disconnect();
    EXPECT_TRUE(channel->removed());
    EXPECT_FALSE(routing.isConnected());
}

TEST_F(ProgramSoundTest, AnAudioPadShowsItsRoutersMeterAndOpensItsControlPanel)
{
    MovieAudioRouting routing(std::make_shared<MediaItem>(
        QStringLiteral("pad.mp4"), QStringLiteral("public.mpeg-4"), std::nullopt, nullptr, false, std::nullopt, false,
        MediaTime::zero(), MediaItemFollowAction::pause, 1.0f, 1.0f, 1.0f));
    // Connected before the pad is made, so that the pad and the panel it opens work on a router
    // that already has a channel.
    routing.connect();
    ASSERT_TRUE(routing.router()->channelModule());
    AudioPad pad(routing.router()->shared_from_this(), AudioPadLayout::vertical);
    auto* meter = qobject_cast<AudioMeter*>(pad.meter());
    ASSERT_NE(meter, nullptr) << "the program installed no meter into the pads";
    EXPECT_NE(meter->meterView(), nullptr);
    ASSERT_NE(pad.detailsButton(), nullptr);
    pad.show();
    pad.detailsButton()->click();
    AudioControlPanel* panel = shownPanel();
    ASSERT_NE(panel, nullptr);
    const double before = routing.router()->outputVolume();
    // The click lands in the middle of the track column, to the right of the markings, on the
    // lowest row. QRect's bottom() is top + height - 1, so a track 100 high starting at 0 is
    // clicked at 99, still inside it. That end of the fader stands for silence.
    const QRect track = panel->fader()->contentsRect();
    QTest::mouseClick(panel->fader(), Qt::LeftButton, {},
                      QPoint(AudioFader::markingsWidth + AudioFader::trackAreaWidth / 2, track.bottom()));
    EXPECT_NEAR(routing.router()->outputVolume(), 0.0, 0.01);
    routing.router()->setOutputVolume(before);
    panel->close();

    // On the dashboard the pad is the program's input tile, its body muting the router.
    AudioPad tile(routing.router()->shared_from_this(), AudioPadLayout::pad);
    auto* inputTile = qobject_cast<AudioInputControlPad*>(tile.tile());
    ASSERT_NE(inputTile, nullptr) << "the program installed no input tile into the pads";
    // The router starts unmuted. The first click must mute it and the second must undo that, which
    // shows that the body toggles.
    inputTile->body()->click();
    EXPECT_TRUE(routing.router()->isMuted.get());
    inputTile->body()->click();
    EXPECT_FALSE(routing.router()->isMuted.get());
    routing.disconnect();
}

// Disconnect in the music pad's control panel, as the dashboard's audio panel shows it
// for a card's music: the track fades out over its 0.3 s, stopped once (a second stop
// would end the first one's fade at once), and its channel leaves the mix.
TEST_F(ProgramSoundTest, DisconnectOnTheMusicPadFadesTheMusicOutOnceAndTakesItOut)
{
    // Declared before the document, so the folder is removed only after the document has been
    // released.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const auto document = test::goLiveWithMusic(temp.path());
    MusicActor& actor = AudioState::shared().musicActor();
    // The player appears before its channel may exist, so both are awaited. The && keeps the
    // second test from dereferencing a null player.
    ASSERT_TRUE(test::spinUntil([&] { return actor.musicPlayer.get() && actor.musicPlayer.get()->audioRouter().channelModule(); }))
        << "the card's music never played";
    // Held here because the actor drops its player when the fade ends, while the channel is still
    // asked about afterwards.
    const auto track = actor.musicPlayer.get();
    const auto channel = track->audioRouter().channelModule();

    AudioInputsView inputs(AudioPadLayout::vertical, AudioState::shared(), actor, ScreenCaptureState::shared());
    inputs.show();
    const auto& pads = inputs.pads();
    // Found by the identity of its router, as the view may also show pads for other inputs.
    const auto pad = std::find_if(pads.begin(), pads.end(), [&](AudioPad* shown) {
        return shown->router() == track->audioRouterPointer();
    });
    ASSERT_NE(pad, pads.end()) << "the music has no pad";
    (*pad)->detailsButton()->click();
    // The panel goes with the music's pad once the music has gone.
    QPointer<AudioControlPanel> panel = shownPanel();
    ASSERT_NE(panel, nullptr);

    // Started before the click, so the measured time includes the whole fade. A slow machine can
    // only lengthen it, which is why 300 ms is a lower bound and no upper one is set.
    QElapsedTimer since;
    since.start();
    panel->disconnectButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return actor.musicPlayer.get() == nullptr; })) << "the music went on";
    EXPECT_GE(since.elapsed(), 300) << "the fade was cut short: the music was stopped more than once";
    EXPECT_TRUE(test::spinUntil([&] { return channel->removed(); }));
    // A QPointer turns null when its widget is deleted, so close() is called only on a panel that
    // still exists.
    if (panel) panel->close();
}

} // namespace
} // namespace vantle
