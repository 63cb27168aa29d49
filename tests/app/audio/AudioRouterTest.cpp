/*
 * Makes routers from placeholder, capture and movie selections and checks what each does to its
 * command URLs, its stored settings, its channel in the engine and the shared list of routers. All
 * of them use the one controller of AudioState, and their settings go to the standard Defaults, so
 * state can pass from one router or test to the next. Part of what AudioRouter::make starts is
 * finished by the event loop, which is why tests spin it before looking at the list or at a
 * capture's channel.
 */
#include "app/audio/AudioRouter.h"

#include "Features/Audio/AEModules/VKBufferQueuePlayerModule.h"
#include "Features/Audio/AEModules/VKMixableChannelModule.h"
#include "Features/Audio/AEModules/VantleAudioController.h"
#include "app/audio/AudioCaptureSource.h"
#include "app/audio/AudioMovieSource.h"
#include "app/audio/AudioPlaceholderSource.h"
#include "app/audio/AudioState.h"
#include "app/shell/UrlCommandHandler.h"
#include "platform/core/Defaults.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vantle {
namespace {

// A capture as the router sees it: a name, a channel identifier and a sink it is given.
class CaptureStandIn : public AudioCaptureSource {
public:
    CaptureStandIn(QString name, bool audio) : name_(std::move(name)), audio_(audio) {}
    QString audioSourceName() const override { return name_; }
    // Differs from the name on purpose of telling the two apart: a capture called "Song" has the
    // channel identifier "stream-Song".
    QString audioChannelIdentifier() const override { return QStringLiteral("stream-") + name_; }
    bool capturesAudio() const override { return audio_; }
    void setAudioSink(AudioSink sink) override { sink_ = std::move(sink); }
    // Public so that a test can see whether the router has handed over a sink or taken it back; an
    // empty sink reads as false.
    AudioSink sink_;

private:
    QString name_;
    bool audio_;
};

// A movie with a fixed format. Its own identifier is not what settings are stored under: the
// router's source identifier is expected to be "Video".
class Movie : public AudioMovieSource {
public:
    QString presentationIdentifier() const override { return QStringLiteral("clip.mp4"); }
    double sampleRate() const override { return 48000; }
    unsigned channelCount() const override { return 2; }
};

class AudioRouterTest : public ::testing::Test {
protected:
    // The list lives in the shared state and outlasts the test, so the entries made so far are
    // dropped here.
    void TearDown() override { AudioState::shared().knownRouters().clear(); }

    static VantleAudioController& controller() { return AudioState::shared().audioController(); }

    // The one id serves as router id, placeholder id and placeholder name, so a test can predict
    // the URLs and settings keys from it alone.
    static std::shared_ptr<AudioRouter> placeholderRouter(const QString& id)
    {
        auto pad = std::make_shared<const AudioPlaceholderSource>(AudioPlaceholderSource{id, id, {}, {}});
        return AudioRouter::make(id, AudioSourceSelection::placeholder(pad), true, controller());
    }

    // A connected router of a capture; its channel is a buffer stream.
    std::shared_ptr<AudioRouter> captureRouter(const QString& name, bool audio = true)
    {
        // The fixture holds the capture because a selection does not keep it alive. A second call
        // replaces it, so capture_ refers to the latest router's capture.
        capture_ = std::make_shared<CaptureStandIn>(name, audio);
        auto router = AudioRouter::make(name, AudioSourceSelection::screen(capture_), true, controller());
        // Runs the queued events, so that the channel is in place when the caller asks for it.
        test::spinEvents();
        return router;
    }

    // Compares pointers, so it tells whether this very module is in the engine, not one with equal
    // settings.
    static bool listed(const std::shared_ptr<VKMixableChannelModule>& module)
    {
        const auto channels = controller().channelModules();
        return std::find(channels.begin(), channels.end(), module) != channels.end();
    }

    std::shared_ptr<CaptureStandIn> capture_;
};

TEST_F(AudioRouterTest, CommandURLsCarryTheIdentifierAsOnePathComponent)
{
    struct Case {
        const char* id;
        const char* encoded;
    } cases[] = {
        {"music", "music"},
        {"Desk Mic", "Desk%20Mic"},
        {"Firefox: News", "Firefox:%20News"},
        {"alsa_input.usb/2", "alsa_input.usb%2F2"},   // a "/" would split the command's path
        {"Caf\xc3\xa9 100%", "Caf%C3%A9%20100%25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto router = placeholderRouter(QString::fromUtf8(c.id));
        const QString base = QStringLiteral("vantle://audio-router/") + QLatin1String(c.encoded);
        EXPECT_EQ(router->toggleMutedURL(), base + QStringLiteral("/toggle-muted"));
        EXPECT_EQ(router->toggleMonitoringURL(), base + QStringLiteral("/toggle-monitoring"));

        // The application's own URL handler finds the router by the decoded identifier.
        AudioState::shared().knownRouters() = {router};
        UrlCommandHandler::handleOpenURLs({router->toggleMutedURL()});
        EXPECT_TRUE(router->isMuted.get());
        // Monitoring is stored per identifier and this is a toggle, so the expected true relies on
        // nothing being stored yet for these names.
        UrlCommandHandler::handleOpenURLs({router->toggleMonitoringURL()});
        EXPECT_TRUE(router->headphoneMonitoring());
    }
}

TEST_F(AudioRouterTest, SettingsAreKeptPerSourceIdentifierAndMuteIsNot)
{
    auto first = placeholderRouter(QStringLiteral("Studio Mic"));
    EXPECT_FALSE(first->headphoneMonitoring());
    EXPECT_EQ(first->outputVolume(), 1.0);
    EXPECT_FALSE(first->isMuted.get());

    first->setOutputVolume(0.7);
    first->setHeadphoneMonitoring(true);
    first->isMuted = true;
    // The fallbacks, 0 and false, differ from the expected values, so a key that was never written
    // fails the check.
    EXPECT_EQ(Defaults::standard().doubleValue(QStringLiteral("output-volume-Studio Mic"), 0), 0.7);
    EXPECT_TRUE(Defaults::standard().boolValue(QStringLiteral("headphones-Studio Mic"), false));

    // The second router is made while the first still exists, so the settings must have been
    // written when they were set, not when a router goes away.
    auto second = placeholderRouter(QStringLiteral("Studio Mic"));
    EXPECT_EQ(second->outputVolume(), 0.7);
    EXPECT_TRUE(second->headphoneMonitoring());
    EXPECT_FALSE(second->isMuted.get());
    EXPECT_EQ(placeholderRouter(QStringLiteral("Other"))->outputVolume(), 1.0);

    // Every movie shares one set of settings.
    auto movie = std::make_shared<Movie>();
    // The two routers have different ids, but settings go by the source identifier, "Video" for
    // both, so the 0.25 set through one is read by the other.
    auto a = AudioRouter::make(QStringLiteral("a.mp4"), AudioSourceSelection::movie(movie), false, controller());
    a->setOutputVolume(0.25);
    auto b = AudioRouter::make(QStringLiteral("b.mp4"), AudioSourceSelection::movie(movie), false, controller());
    EXPECT_EQ(b->sourceId(), QStringLiteral("Video"));
    EXPECT_EQ(b->outputVolume(), 0.25);
    // Lets the queued registrations run while both routers are still alive and before TearDown
    // empties the list.
    test::spinEvents();
}

TEST_F(AudioRouterTest, TheChannelFollowsMuteVolumeAndMonitoring)
{
    auto router = captureRouter(QStringLiteral("Player: Song"));
    // The same module is held through the steps below, which shows that changes reach the existing
    // channel without connecting again.
    const auto channel = router->channelModule();
    ASSERT_TRUE(channel);
    EXPECT_TRUE(listed(channel));
    EXPECT_FALSE(channel->includeInHeadphones());
    EXPECT_TRUE(channel->shouldSendToVirtualMic());
    EXPECT_EQ(channel->targetVolume(), 1.0f);
    EXPECT_TRUE(capture_->sink_) << "the capture pushes its sound into the channel";

    router->setOutputVolume(0.7);
    // The router takes a double and the channel holds a float; 0.7 is not exact in either, so the
    // comparison allows for rounding.
    EXPECT_FLOAT_EQ(channel->targetVolume(), 0.7f);
    router->isMuted = true;
    EXPECT_EQ(channel->targetVolume(), 0.0f);
    router->setOutputVolume(0.4);   // stored, not heard while muted
    EXPECT_EQ(channel->targetVolume(), 0.0f);
    router->isMuted = false;
    EXPECT_FLOAT_EQ(channel->targetVolume(), 0.4f);
    router->setHeadphoneMonitoring(true);
    EXPECT_TRUE(channel->includeInHeadphones());

    // Connected again while muted, the channel stays silent.
    router->isMuted = true;
    router->connect();
    // The module is asked for again because connecting may have put another one in place of the
    // channel held above.
    EXPECT_EQ(router->channelModule()->targetVolume(), 0.0f);
}

TEST_F(AudioRouterTest, CaptureWithoutAudioGetsNoChannel)
{
    auto router = captureRouter(QStringLiteral("Silent: Window"), false);
    EXPECT_FALSE(router->channelModule());
    EXPECT_FALSE(capture_->sink_);
    // There is no channel behind the router here, so the setters have to work with a null module.
    router->isMuted = true;   // only the router's own values change
    router->setOutputVolume(0.5);
    EXPECT_EQ(router->outputVolume(), 0.5);
}

TEST_F(AudioRouterTest, DisconnectTakesTheChannelOutOfTheEngine)
{
    auto router = captureRouter(QStringLiteral("Browser: Video"));
    // This reference keeps the module alive after the router lets go of it, so its removed state
    // can still be read.
    const auto channel = router->channelModule();
    ASSERT_TRUE(channel);
    router->disconnect();
    EXPECT_FALSE(router->channelModule());
    EXPECT_TRUE(channel->removed());
    EXPECT_FALSE(listed(channel));
    EXPECT_FALSE(capture_->sink_) << "the capture no longer pushes into a removed channel";

    // It can be connected again.
    router->connect();
    ASSERT_TRUE(router->channelModule());
    EXPECT_TRUE(listed(router->channelModule()));
    // The engine is shared between the tests, so the channel is taken out again before the router
    // goes.
    router->disconnect();
}

TEST_F(AudioRouterTest, RoutersRegisterWeaklyAndGoneOnesArePruned)
{
    test::LogCapture log;
    auto kept = placeholderRouter(QStringLiteral("kept"));
    auto dropped = placeholderRouter(QStringLiteral("dropped"));
    // Registration waits for the event loop, so it finds the weak reference already empty and logs
    // "nil". As "kept" was made earlier, the wait below is expected to cover its registration too.
    dropped.reset();   // gone before its registration
    ASSERT_TRUE(test::spinUntil([&] { return log.contains(QStringLiteral("inserting router nil into")); }));
    auto late = placeholderRouter(QStringLiteral("late"));
    ASSERT_TRUE(test::spinUntil([&] { return log.contains(QStringLiteral("inserting router Optional(\"late\")")); }));
    // The message shows the list as it was before the insertion. Only "kept" is in it, so the
    // router that had gone left no entry behind.
    EXPECT_TRUE(log.contains(QStringLiteral("inserting router Optional(\"late\") into [\"kept\"]")));

    const auto& known = AudioState::shared().knownRouters();
    ASSERT_EQ(known.size(), 2u);
    EXPECT_EQ(known[0].lock(), kept);
    EXPECT_EQ(known[1].lock(), late);
}

} // namespace
} // namespace vantle
