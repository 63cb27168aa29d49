// Music cues through the program's own mix: the actor, a router per track and the audio
// controller's music channel, with real files; only the fade clock is driven by hand.
#include "app/audio/AudioControllerMusicMix.h"

#include "Features/Audio/AEModules/VKMixableChannelModule.h"
#include "Features/Audio/AEModules/VKMusicPlayerModule.h"
#include "Features/Audio/AEModules/VantleAudioController.h"
#include "app/audio/engine/AEAudioFilePlayerModule.h"
#include "app/audio/AudioCaptureSource.h"
#include "app/audio/AudioRouter.h"
#include "app/audio/AudioState.h"
#include "app/audio/MusicActor.h"
#include "app/audio/MusicPlaybackSource.h"
#include "app/model/MusicControl.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/FileWrapper.h"
#include "tests/app/audio/ManualMusicClock.h"
#include "tests/app/audio/ToneFile.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace vantle {
namespace {

// Sends cues to a MusicActor built on the shared audio controller, then checks the actor's
// published track, its router and the controller's music channel against each other. Two kinds of
// time are involved: fades sleep on the manual clock and move on through advance(), while the
// actor's work and the router connections need the real event loop to spin. The controller comes
// from the shared AudioState and outlives each fixture, so tests clean up what they put into it.
// The silent capture gives the mix a second channel beside the music.
class SilentCapture final : public AudioCaptureSource {
public:
    QString audioSourceName() const override { return QStringLiteral("Player: song"); }
    QString audioChannelIdentifier() const override { return QStringLiteral("player-song"); }
    bool capturesAudio() const override { return true; }
    void setAudioSink(AudioSink) override {}
};

class MusicControllerMixTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        const QByteArray tone = test::toneFile(temp.path());
        ASSERT_FALSE(tone.isEmpty());
        document = TarquelleDoc::fromText(QStringLiteral("Card"));
        document->container()->setChild(QStringLiteral("tone.wav"), FileWrapper::regularFile(tone));
        document->container()->setChild(QStringLiteral("other.wav"), FileWrapper::regularFile(tone));
        document->container()->setChild(QStringLiteral("broken.wav"), FileWrapper::regularFile("RIFF, but nothing more"));
    }
    void TearDown() override
    {
        // Music still published is stopped without a fade because the controller lives on after
        // this fixture. Spinning events afterwards lets queued work run while the actor, clock and
        // document still exist.
        if (const auto player = actor.musicPlayer.get()) controller().stopMusicWithFadeTime(0);
        test::spinEvents();
    }

    static VantleAudioController& controller() { return AudioState::shared().audioController(); }

    void settle() { ASSERT_TRUE(test::spinUntil([&] { return !actor.busy(); })); }
    void advance(double seconds) { clock.advance(seconds, [&] { settle(); }); }
    void cue(MusicControl::Action action, std::optional<QString> file, float volume,
             std::optional<double> fadeTime = std::nullopt)
    {
        actor.apply(std::make_shared<MusicControl>(action, std::move(file), fadeTime, volume), document, {});
        settle();
    }
    // The published track once its router has connected.
    std::shared_ptr<MusicPlaybackSource> playing()
    {
        // The result of the wait is not checked: after a timeout this returns null or a track
        // without a channel, so callers assert what they need before using it.
        test::spinUntil([&] { return actor.musicPlayer.get() && actor.musicPlayer.get()->audioRouter().channelModule(); });
        return actor.musicPlayer.get();
    }

    QTemporaryDir temp;
    std::shared_ptr<TarquelleDoc> document;
    test::ManualMusicClock clock;
    // The mix and the clock are declared before the actor because it is constructed from both;
    // members are destroyed in reverse order, so the actor goes first.
    AudioControllerMusicMix mix{controller()};
    MusicActor actor{mix, clock};
};

TEST_F(MusicControllerMixTest, ATrackPlaysInTheControllersMusicChannelAtItsCueLevel)
{
    cue(MusicControl::Action::start, QStringLiteral("tone.wav"), 0.8f);
    const auto track = playing();
    ASSERT_TRUE(track);
    const auto channel = track->audioRouter().channelModule();
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel.get(), static_cast<VKMixableChannelModule*>(controller().musicPlayer().get()));
    EXPECT_EQ(track->audioRouter().name(), "Music");
    EXPECT_FLOAT_EQ(channel->targetVolume(), 0.8f);
    EXPECT_TRUE(channel->includeInHeadphones());
    EXPECT_TRUE(channel->shouldSendToVirtualMic());

    // How far it has played, as the music pad's ring shows it.
    auto* music = static_cast<VKMusicPlayerModule*>(controller().musicPlayer().get());
    music->playerModule().setCurrentTime(0.25);
    ASSERT_TRUE(mix.playedFraction());
    EXPECT_NEAR(*mix.playedFraction(), 0.25, 1e-3);

    cue(MusicControl::Action::fade, std::nullopt, 0.2f, 0.3);
    // The 0.3 s fade has its last step due at 0.3, so moving the clock by 0.5 covers the whole of
    // it.
    advance(0.5);
    EXPECT_FLOAT_EQ(channel->targetVolume(), 0.2f);
    // The cue's level is a float, and 0.2f widened to double is about 0.200000003, so the router's
    // double is compared with a tolerance.
    EXPECT_NEAR(track->audioRouter().outputVolume(), 0.2, 1e-6);
}

TEST_F(MusicControllerMixTest, AnUnreadableFileLeavesTheTrackAndTheRestOfTheMixPlaying)
{
    // A connected channel that has nothing to do with music, to show that refusing a file leaves
    // other channels listed in the controller.
    auto capture = std::make_shared<SilentCapture>();
    const auto captureRouter = AudioRouter::make(capture->audioSourceName(), AudioSourceSelection::screen(capture), true,
                                                 controller());
    cue(MusicControl::Action::start, QStringLiteral("tone.wav"), 0.8f);
    const auto track = playing();
    ASSERT_TRUE(track && captureRouter->channelModule());

    test::LogCapture log;
    cue(MusicControl::Action::start, QStringLiteral("broken.wav"), 0.5f);
    // Gives any removal that was queued a chance to run before the track and its channel are
    // inspected.
    test::spinEvents();
    EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(), [](const QString& line) {
        return line.startsWith(QLatin1String("Music: cannot play")) && line.contains(QLatin1String("broken.wav"));
    })) << log.lines().join('\n').toStdString();
    EXPECT_EQ(actor.musicPlayer.get(), track);
    const auto channel = track->audioRouter().channelModule();
    ASSERT_TRUE(channel);
    EXPECT_FALSE(channel->removed());
    EXPECT_FLOAT_EQ(channel->targetVolume(), 0.8f);
    EXPECT_EQ(channel.get(), static_cast<VKMixableChannelModule*>(controller().musicPlayer().get()));
    const auto listed = controller().channelModules();
    EXPECT_NE(std::find(listed.begin(), listed.end(), captureRouter->channelModule()), listed.end());
    // The controller is shared, so the capture's channel is disconnected here and not left for
    // other tests.
    captureRouter->disconnect();
}

TEST_F(MusicControllerMixTest, AStopStillFadingWhenTheNextTrackStartsLeavesTheNextTrackPlaying)
{
    cue(MusicControl::Action::start, QStringLiteral("tone.wav"), 1.0f);
    ASSERT_TRUE(playing());
    cue(MusicControl::Action::stop, std::nullopt, 0.0f, 0.5);
    // At 0.2 s the 0.5 s stop is still asleep on the clock when the next track starts. The later
    // advance takes the clock to 1.2 s, well past the end of that fade.
    advance(0.2);
    cue(MusicControl::Action::start, QStringLiteral("other.wav"), 0.7f);
    const auto next = playing();
    ASSERT_TRUE(next);
    ASSERT_TRUE(QUrl(next->url()).fileName() == "other.wav");
    advance(1.0);   // the first stop's fade ends

    const auto channel = next->audioRouter().channelModule();
    ASSERT_TRUE(channel);
    // Past the time its removal would have come, had the old stop reached it.
    test::spinUntil([] { return false; }, 800);
    EXPECT_FALSE(channel->removed());
    EXPECT_FLOAT_EQ(channel->targetVolume(), 0.7f);
    EXPECT_EQ(channel.get(), static_cast<VKMixableChannelModule*>(controller().musicPlayer().get()));
    EXPECT_EQ(actor.musicPlayer.get(), next);
}

} // namespace
} // namespace vantle
