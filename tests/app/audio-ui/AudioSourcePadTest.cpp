// The audio source pad as the program shows it (the audio controls installed), over the
// placeholder router and over the engine's router: mute, monitoring and the control
// panel reach the router; the tile is dimmed while muted and copies the router's links;
// a source that can no longer be found shows the warning; titles follow the source.
#include "app/audio-ui/AudioControlPanel.h"
#include "app/audio-ui/AudioControlsInstaller.h"
#include "app/audio-ui/AudioInputControlPad.h"

#include "Features/Audio/AEModules/VKMixableChannelModule.h"
#include "app/audio/AudioCaptureSource.h"
#include "app/audio/AudioMovieSource.h"
#include "app/audio/AudioPlaceholderSource.h"
#include "app/audio/AudioRouter.h"
#include "app/audio/AudioState.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "app/audio/FakeRouter.h"
#include "app/audio/MusicActor.h"
#include "app/audio/MusicPlaybackSource.h"
#include "app/audio/engine/AEAudioDevice.h"
#include "app/audio/views/AudioInputsView.h"
#include "app/audio/views/AudioPad.h"
#include "app/shell/MoviePlaybackHost.h"
#include "app/shell/Presentable.h"
#include "app/shell/ScreenCaptureState.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// A capture as the video sources make them: a window's is named "App: Title".
class Capture : public AudioCaptureSource {
public:
    explicit Capture(QString name, Captured captured = Captured::window) : name_(std::move(name)), captured_(captured) {}
    QString audioSourceName() const override { return name_; }
    Captured captured() const override { return captured_; }
    // Derived from the name, so captures with different names get different identifiers: "Other"
    // becomes "stream-Other".
    QString audioChannelIdentifier() const override { return QStringLiteral("stream-") + name_; }
    bool capturesAudio() const override { return true; }
    // Drops the sink, so this capture never delivers sound; the tests need only its name and kind.
    void setAudioSink(AudioSink) override {}

private:
    QString name_;
    Captured captured_;
};

// Fixed answers, just enough to build a movie router. It is separate from the current movie, which
// MoviePlayer below decides, and the test relies on that difference.
class Movie : public AudioMovieSource {
public:
    QString presentationIdentifier() const override { return QStringLiteral("clip.mp4"); }
    double sampleRate() const override { return 48000; }
    unsigned channelCount() const override { return 2; }
};

// The capture streams screen capture keeps, by name.
class KeptStreams final : public ScreenCaptureState {
public:
    void setNames(std::vector<QString> names)
    {
        // Emitted before the assignment, so a listener that reads streamNames() here still gets
        // the old list; one that reads on changed() gets the new one. The list is replaced as a
        // whole, not added to.
        emit willChange();
        names_ = std::move(names);
        emit changed();
    }
    std::vector<QString> streamNames() const override { return names_; }

private:
    std::vector<QString> names_;
};

// The movie player with a current movie, or none.
class MoviePlayer final : public MoviePlaybackHost {
public:
    struct Clip : Presentable {
        QString presentationIdentifier() const override { return QStringLiteral("clip.mp4"); }
    };
    // Passing true makes a fresh Clip, passing false leaves a null pointer, which stands for no
    // current movie. The two signals bracket the change as in KeptStreams, and the pad redraws
    // from them without the test spinning events.
    void setPlaying(bool playing)
    {
        emit willChange();
        current_ = playing ? std::make_shared<Clip>() : nullptr;
        emit changed();
    }
    std::shared_ptr<Presentable> presentable() const override { return current_; }

private:
    std::shared_ptr<Presentable> current_;
};

class AudioSourcePadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AudioControlsInstaller::install();
        // The installed pointers refer to members of this fixture, so they are valid only until it
        // is destroyed; TearDown replaces them with null before that.
        ScreenCaptureState::install(&streams_);
        MoviePlaybackHost::install(&movies_);
    }
    void TearDown() override
    {
        MoviePlaybackHost::install(nullptr);
        ScreenCaptureState::install(nullptr);
        AudioControlsInstaller::uninstall();
        // The list belongs to the shared state and outlives the test. A leftover router would
        // upset the wait for exactly one known router in the missing-source test.
        AudioState::shared().knownRouters().clear();
        // Panels are top-level windows and may still be open when a test ends. Left alone, one
        // could be returned by openPanel() in a later test; spinning events afterwards lets the
        // closing finish.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<AudioControlPanel*>(window)) window->close();
        test::spinEvents();
    }

    // The defaults describe an unmuted, unmonitored source at full volume, so a test names only
    // what it changes. The details text is the same for all of them, "Nowhere".
    static std::shared_ptr<FakeRouter> placeholder(const QString& name, bool muted = false, bool monitoring = false,
                                                   double volume = 1.0)
    {
        auto source = std::make_shared<const AudioPlaceholderSource>(
            AudioPlaceholderSource{name.toLower(), name, QStringLiteral("Nowhere"), QStringLiteral("mic.fill")});
        return std::make_shared<FakeRouter>(TestLUFSMeterable(-300, -10, -10, -18, -20),
                                            AudioSourceSelection::placeholder(source), muted, nullptr, volume, monitoring);
    }

    // For tests that look at the source's name, icon or title: no meter levels are supplied, and
    // the router is unmuted at full volume.
    static std::shared_ptr<FakeRouter> fakeOver(AudioSourceSelection source)
    {
        return std::make_shared<FakeRouter>(std::nullopt, std::move(source), false, nullptr, 1.0, false);
    }

    // The numeric id is the same for all names; the UID tells devices apart. "Gone Mic" gets
    // "uid-Gone Mic".
    static std::shared_ptr<AvailableAudioInputDevice> microphone(const QString& name)
    {
        auto device = std::make_shared<AEAudioDevice>(AudioObjectID(7001));
        device->setUID(QStringLiteral("uid-") + name);
        device->setName(name);
        return AvailableAudioInputDevice::make(device);
    }

    // Reads the tile anew on each call, because the pad replaces it when its values change. A tile
    // without an effect counts as fully opaque, 1.0. The pad must have a tile, so pass only pads
    // in the tile layout.
    static double opacity(AudioPad& pad)
    {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(pad.tile()->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    }

    // Hidden panels are skipped, so one that has been closed but not yet destroyed doesn't count
    // as open. Returns null when none is visible.
    static AudioControlPanel* openPanel()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* panel = qobject_cast<AudioControlPanel*>(window); panel && panel->isVisible()) return panel;
        return nullptr;
    }

    KeptStreams streams_;
    MoviePlayer movies_;
};

TEST_F(AudioSourcePadTest, ThePlaceholderTileMutesDimsOpensItsPanelAndCopiesItsLinks)
{
    auto router = placeholder(QStringLiteral("Desk"));
    AudioPad pad(router, AudioPadLayout::pad);
    pad.show();
    ASSERT_TRUE(test::spinUntil([&] { return pad.isVisible(); }));
    auto* tile = qobject_cast<AudioInputControlPad*>(pad.tile());
    ASSERT_NE(tile, nullptr) << "the installed controls make the dashboard tile";
    EXPECT_EQ(tile->nameLabel()->text(), QStringLiteral("Desk"));
    EXPECT_EQ(tile->detailsLabel()->toolTip(), QStringLiteral("Nowhere"));
    EXPECT_NE(tile->meterView(), nullptr);
    EXPECT_DOUBLE_EQ(opacity(pad), 1.0);

    // The body mutes; the router announces it and the tile is dimmed at once.
    QSignalSpy announced(router.get(), &ObservableObject::willChange);
    // Clicks a child label rather than the tile itself, so the press has to reach the tile's mute
    // action from there. The spy then expects exactly one announcement for one click.
    QTest::mouseClick(tile->detailsLabel(), Qt::LeftButton);
    EXPECT_TRUE(router->muted());
    EXPECT_EQ(announced.count(), 1);
    // Checked before any events run, so the dimming must be applied to the existing tile directly.
    // The same check after spinEvents() covers the tile that replaces it.
    EXPECT_DOUBLE_EQ(opacity(pad), 0.5);
    EXPECT_DOUBLE_EQ(router->outputVolume(), 1.0) << "muting leaves the fader alone";
    test::spinEvents();   // the tile is made again for the new values
    ASSERT_NE(pad.tile(), nullptr);
    EXPECT_DOUBLE_EQ(opacity(pad), 0.5);
    // Set on the router, not through the tile, to show that the pad follows its router whoever
    // changes it.
    router->setMuted(false);
    EXPECT_DOUBLE_EQ(opacity(pad), 1.0);

    // The header opens the control panel; closing the panel lowers the flag.
    test::spinEvents();
    // The tile is fetched again because the one held in the local variable may have been replaced
    // while events ran; using the old pointer here could touch a deleted widget.
    QTest::mouseClick(qobject_cast<AudioInputControlPad*>(pad.tile())->nameLabel(), Qt::LeftButton);
    EXPECT_TRUE(pad.popoverVisible());
    AudioControlPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    panel->close();
    // Closing is done on the panel, and the pad learns of it from there, so the flag is given time
    // to drop.
    ASSERT_TRUE(test::spinUntil([&] { return !pad.popoverVisible(); }));

    QMenu* menu = pad.contextMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Copy Deep Link (Toggle Desk Muted)"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Copy Deep Link (Toggle Desk Headphone Monitoring)"));
    // The two links differ, so actions wired to the wrong link would be caught by the clipboard
    // checks.
    menu->actions()[0]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("/"));
    menu->actions()[1]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("."));
    EXPECT_FALSE(router->muted()) << "copying changes nothing";
}

TEST_F(AudioSourcePadTest, SideBySideTheMuteAndMonitoringButtonsShowAndDriveTheRouter)
{
    // Starts unmuted and unmonitored at half volume, so both buttons have a state to leave and the
    // speaker symbol shows sound.
    auto router = placeholder(QStringLiteral("Desk"), false, false, 0.5);
    AudioPad pad(router, AudioPadLayout::horizontal);
    pad.show();
    ASSERT_TRUE(test::spinUntil([&] { return pad.isVisible(); }));
    ASSERT_NE(pad.meter(), nullptr);
    EXPECT_TRUE(pad.meter()->isVisible());
    EXPECT_EQ(pad.muteSymbolName(), QStringLiteral("speaker.wave.2.fill"));
    EXPECT_TRUE(pad.monitoringStruck());
    EXPECT_EQ(pad.contextMenu(), nullptr) << "only the tile copies links";

    // No events are spun between a click and its checks: symbol, meter and button have to follow
    // the router within the click itself.
    pad.muteButton()->click();
    EXPECT_TRUE(router->muted());
    EXPECT_EQ(pad.muteSymbolName(), QStringLiteral("speaker.slash"));
    EXPECT_FALSE(pad.meter()->isVisible()) << "no meter while muted";
    pad.muteButton()->click();
    EXPECT_FALSE(router->muted());
    EXPECT_TRUE(pad.meter()->isVisible());

    pad.monitorButton()->click();
    EXPECT_TRUE(router->headphoneMonitoring());
    EXPECT_FALSE(pad.monitoringStruck());
    EXPECT_TRUE(pad.monitorButton()->isChecked());

    // One button both opens and closes the panel. The flag falls with the second click, while the
    // window is allowed a few more turns of the event loop to go.
    pad.detailsButton()->click();
    EXPECT_TRUE(pad.popoverVisible());
    ASSERT_NE(openPanel(), nullptr);
    pad.detailsButton()->click();
    EXPECT_FALSE(pad.popoverVisible());
    ASSERT_TRUE(test::spinUntil([&] { return openPanel() == nullptr; }));
}

TEST_F(AudioSourcePadTest, ASourceThatCannotBeFoundShowsTheWarning)
{
    const auto gone = microphone(QStringLiteral("Gone Mic"));
    // The pad is never shown. Its found state, icon and tooltip can be read without a visible
    // window, so this test has no wait for visibility.
    AudioPad mic(fakeOver(AudioSourceSelection::device(gone)), AudioPadLayout::vertical);
    EXPECT_FALSE(mic.sourceFound());
    EXPECT_EQ(mic.sourceIcon()->objectName(), QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(mic.sourceIcon()->toolTip(), QStringLiteral("Mic not found"));

    // A router of the same name is not a capture: only the streams screen capture keeps count.
    auto sameName = std::make_shared<Capture>(QStringLiteral("Gone Mic"));
    auto captureRouter = AudioRouter::make(QStringLiteral("Gone Mic"), AudioSourceSelection::screen(sameName), true,
                                           AudioState::shared().audioController());
    // The router joins the known list some time after it is made, so the test waits; checking
    // earlier would prove nothing about routers of the same name.
    ASSERT_TRUE(test::spinUntil([&] { return AudioState::shared().knownRouters().size() == 1; }));
    // Announced by hand so that the pad looks again with the router now in the list, instead of
    // merely keeping its earlier answer.
    AudioState::shared().changed();
    EXPECT_FALSE(mic.sourceFound());
    captureRouter.reset();

    // A kept stream of the same name counts as found, and the pad redraws when it comes and goes.
    streams_.setNames({QStringLiteral("Other"), QStringLiteral("Gone Mic")});
    // The match is the second of two names, so a lookup that stopped at the first would fail here.
    EXPECT_TRUE(mic.sourceFound());
    EXPECT_EQ(mic.sourceIcon()->objectName(), QStringLiteral("mic.fill"));
    EXPECT_TRUE(mic.sourceIcon()->toolTip().isEmpty());
    // Differs from the device's name only in the small "m".
    streams_.setNames({QStringLiteral("Gone mic")});
    EXPECT_FALSE(mic.sourceFound()) << "names compare exactly";
    EXPECT_EQ(mic.sourceIcon()->objectName(), QStringLiteral("exclamationmark.triangle.fill"));

    // Any current movie counts as found; a movie router without one does not.
    auto movie = std::make_shared<Movie>();
    // Gives the state a movie router while the player still has no current movie, to separate the
    // two conditions: the source stays missing until setPlaying(true).
    auto movieRouter = AudioRouter::make(QStringLiteral("Video"), AudioSourceSelection::movie(movie), false,
                                         AudioState::shared().audioController());
    AudioState::shared().changed();
    EXPECT_FALSE(mic.sourceFound());
    movies_.setPlaying(true);
    EXPECT_TRUE(mic.sourceFound());
    EXPECT_EQ(mic.sourceIcon()->objectName(), QStringLiteral("mic.fill")) << "the movie player's change redraws";
    movies_.setPlaying(false);
    EXPECT_EQ(mic.sourceIcon()->objectName(), QStringLiteral("exclamationmark.triangle.fill"));

    // Music is always found, whatever the lists hold.
    movieRouter.reset();
    // With the routers cleared, no movie playing and only an unrelated stream name kept, nothing
    // in the lists could account for the music source being found.
    AudioState::shared().knownRouters().clear();
    AudioPad music(fakeOver(AudioSourceSelection::music(nullptr)), AudioPadLayout::pad);
    EXPECT_TRUE(music.sourceFound());
    EXPECT_EQ(music.sourceIcon()->objectName(), QStringLiteral("music.quarternote.3"));
}

TEST_F(AudioSourcePadTest, TheTitleIsTheWindowTitleEmptyForAWholeApplicationElseTheName)
{
    using Captured = AudioCaptureSource::Captured;
    // Each row gives the stream name, the kind of capture, the short name expected as tooltip and
    // the title expected as text. A window's title is what follows ": ", so "Editor: notes.txt"
    // gives "notes.txt" and "Editor: " gives nothing. The fourth row has a separator too, but as
    // an application it must still show no title.
    struct Case {
        const char* stream;
        Captured captured;
        const char* name;
        const char* title;
    } cases[] = {
        {"Editor: notes.txt", Captured::window, "Window", "notes.txt"},
        {"Editor: ", Captured::window, "Window", ""},
        {"Editor", Captured::application, "App", ""},
        {"Editor: of notes", Captured::application, "App", ""},
        {"Display 1920 x 1080", Captured::display, "Screen", ""},
    };
    // A new pad per row keeps one case from affecting the next, and the stream name is printed
    // with a failed title check to tell which row it was.
    for (const Case& c : cases) {
        auto capture = std::make_shared<Capture>(QString::fromUtf8(c.stream), c.captured);
        AudioPad pad(fakeOver(AudioSourceSelection::screen(capture)), AudioPadLayout::horizontal);
        EXPECT_EQ(pad.title()->text(), QString::fromUtf8(c.title)) << c.stream;
        EXPECT_EQ(pad.title()->toolTip(), QString::fromUtf8(c.name));
    }
    auto device = microphone(QStringLiteral("Desk Mic"));
    AudioPad mic(fakeOver(AudioSourceSelection::device(device)), AudioPadLayout::horizontal);
    // A device's title is its kind, not its own name: "Desk Mic" shows as "Mic".
    EXPECT_EQ(mic.title()->text(), QStringLiteral("Mic"));

    // A title wider than the pad's 120 pixels loses its beginning.
    auto wide = std::make_shared<Capture>(QStringLiteral("Editor: a very long window title that goes on and on.txt"));
    AudioPad pad(fakeOver(AudioSourceSelection::screen(wide)), AudioPadLayout::horizontal);
    // U+2026 is the ellipsis. It stands first because the text is cut on the left, which keeps the
    // end of the file name readable.
    EXPECT_TRUE(pad.title()->text().startsWith(QChar(0x2026))) << pad.title()->text().toStdString();
    EXPECT_TRUE(pad.title()->text().endsWith(QStringLiteral("on.txt")));
    // Measured with the label's own font, so the limit is tested as drawn and doesn't depend on
    // how many letters happen to fit.
    EXPECT_LE(pad.title()->fontMetrics().horizontalAdvance(pad.title()->text()), 120);
}

TEST_F(AudioSourcePadTest, ASelectedPlaceholderWithARouterGetsAPadOverIt)
{
    auto router = placeholder(QStringLiteral("Stand-in"));
    // The last field carries the router. The second placeholder leaves it out, and that alone
    // decides whether the view makes a pad.
    auto withRouter = std::make_shared<const AudioPlaceholderSource>(AudioPlaceholderSource{
        QStringLiteral("stand-in"), QStringLiteral("Stand-in"), QStringLiteral("Nowhere"), QStringLiteral("mic.fill"), router});
    auto without = std::make_shared<const AudioPlaceholderSource>(
        AudioPlaceholderSource{QStringLiteral("bare"), QStringLiteral("Bare"), {}, {}});
    AudioState& audio = AudioState::shared();

    audio.setSelectedSource(AudioSourceSelection::placeholder(withRouter));
    AudioInputsView view(AudioPadLayout::pad, audio, MusicActor::shared(), ScreenCaptureState::shared());
    ASSERT_EQ(view.pads().size(), 1u);
    // Compares pointers: the pad has to work on the placeholder's own router, or muting through
    // the pad would not show up on it.
    EXPECT_EQ(view.pads().front()->router(), router);
    // Muting through the tile reaches the placeholder, and the tile dims at once.
    view.pads().front()->muteButton()->click();
    EXPECT_TRUE(router->muted());
    EXPECT_DOUBLE_EQ(opacity(*view.pads().front()), 0.5);

    audio.setSelectedSource(AudioSourceSelection::placeholder(without));
    // Called directly, so the view rebuilds its pads now and the next check needs no event loop.
    view.refresh();
    EXPECT_TRUE(view.pads().empty()) << "a placeholder without a router has no pad";
    // The selection lives in the shared state and TearDown doesn't reset it, so it is put back
    // here for the tests that follow.
    audio.setSelectedSource(AudioSourceSelection::none());
}

TEST_F(AudioSourcePadTest, TheTileMutesTheEnginesRouterAndItsChannel)
{
    auto capture = std::make_shared<Capture>(QStringLiteral("Player: song"));
    auto router = AudioRouter::make(QStringLiteral("Player: song"), AudioSourceSelection::screen(capture), true,
                                    AudioState::shared().audioController());
    // The engine's channel is not there as soon as the router is made. It is waited for because
    // the volume checks below read it.
    ASSERT_TRUE(test::spinUntil([&] { return router->channelModule() != nullptr; }));
    const auto channel = router->channelModule();
    // A value other than 0 and 1 makes the round trip visible: muting takes the channel's target
    // to 0, and unmuting must bring back 0.8, not full volume.
    router->setOutputVolume(0.8);
    AudioPad pad(router, AudioPadLayout::pad);
    pad.show();
    ASSERT_TRUE(test::spinUntil([&] { return pad.isVisible(); }));
    auto* tile = qobject_cast<AudioInputControlPad*>(pad.tile());
    ASSERT_NE(tile, nullptr);
    // The label has the short name for a window capture; the full stream name is left to the
    // tooltip of the details.
    EXPECT_EQ(tile->nameLabel()->text(), QStringLiteral("Window"));
    EXPECT_EQ(tile->detailsLabel()->toolTip(), QStringLiteral("Player: song"));
    EXPECT_FALSE(pad.sourceFound()) << "no stream of that name is kept";
    // The router and its capture have existed all along; only listing the stream turns the source
    // from missing to found, and the pad picks that up from the change signal.
    streams_.setNames({QStringLiteral("Player: song")});
    EXPECT_TRUE(pad.sourceFound()) << "its own capture is running";
    // Its control panel is headed by the same short name.
    AudioControlPanel* header = AudioControlPanel::popUp(router, &pad);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->windowTitle(), QStringLiteral("Window"));
    header->close();

    pad.muteButton()->click();
    EXPECT_TRUE(router->isMuted.get());
    EXPECT_FLOAT_EQ(channel->targetVolume(), 0.0f);
    EXPECT_DOUBLE_EQ(opacity(pad), 0.5);
    // Lets the pad finish remaking its tile for the muted state, so the second click goes to a pad
    // that has settled.
    test::spinEvents();
    pad.muteButton()->click();
    EXPECT_FALSE(router->isMuted.get());
    EXPECT_FLOAT_EQ(channel->targetVolume(), 0.8f);

    QMenu* menu = pad.contextMenu();
    ASSERT_NE(menu, nullptr);
    menu->actions()[0]->trigger();
    // The router's name is one segment of the path: its space is encoded as %20 while the colon
    // stays as it is. The second link differs only in the last segment.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("vantle://audio-router/Player:%20song/toggle-muted"));
    menu->actions()[1]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("vantle://audio-router/Player:%20song/toggle-monitoring"));
    router->disconnect();
}

} // namespace
} // namespace vantle
