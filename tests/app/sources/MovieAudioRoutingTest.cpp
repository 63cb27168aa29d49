/*
 * Checks how a movie's sound gets its channel in the mix and how mute and volume stay equal
 * between the media item and its AudioRouter. A routing is made from an item, connect() asks the
 * installed connector for a mixer input, and deliver() passes sample buffers to that input until
 * disconnect() drops the router. FakeMixer takes the connector's place and records what arrives.
 * Changes are made on either side, and events are run before the other side is read where the
 * change may travel through the event loop.
 */
#include "app/sources/MovieAudioRouting.h"

#include "app/audio/AudioRouter.h"
#include "app/model/MediaItem.h"
#include "platform/core/Defaults.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vantle;
using namespace vantle::test;

namespace {

std::shared_ptr<MediaItem> movieItem(bool mute, float volume = 0.5f)
{
    return std::make_shared<MediaItem>(QStringLiteral("clip.mp4"), QStringLiteral("public.mpeg-4"), std::nullopt,
                                       nullptr, false, std::nullopt, mute, MediaTime::zero(),
                                       MediaItemFollowAction::pause, volume, 1.0f, 1.0f);
}

// A mixer input that keeps what it was given.
struct FakeMixer {
    QString name;
    double sampleRate = 0;
    unsigned channels = 0;
    std::vector<float> received;

    // The connector is static and its lambda holds this object's address, so the mixer must stay
    // in place and outlive the routing that uses it.
    FakeMixer()
    {
        MovieAudioRouting::installConnector([this](AudioRouter& router, double rate, unsigned count) {
            name = router.name();
            sampleRate = rate;
            channels = count;
            // Samples are interleaved stereo, so 2 frames are 4 floats. Each delivery replaces the
            // one before.
            return MovieAudioRouting::Input(
                [this](const float* samples, int frames, double) { received.assign(samples, samples + frames * 2); });
        });
    }
    // Removing the connector keeps a later test from calling into a destroyed mixer.
    ~FakeMixer() { MovieAudioRouting::installConnector({}); }
};

} // namespace

TEST(MovieAudioRoutingTest, itemMutedAtCreationHasNoChannelInTheMix)
{
    // A connector is installed, so the refusal to connect comes from the muted item and not from a
    // lack of a mixer.
    FakeMixer mixer;
    auto item = movieItem(true);
    MovieAudioRouting routing(item);
    EXPECT_EQ(routing.router(), nullptr);
    routing.connect();
    EXPECT_FALSE(routing.isConnected());

    LogCapture log;
    routing.toggleMute(std::nullopt);
    EXPECT_TRUE(log.contains("Toggle mute"));
    EXPECT_TRUE(item->mute.get());   // nothing to flip
    const float samples[4] = {1, 1, 1, 1};
    routing.deliver(samples, 2, 0);
    EXPECT_TRUE(mixer.received.empty());
}

TEST(MovieAudioRoutingTest, muteTogglesTheRouterAndTheItemFollows)
{
    auto item = movieItem(false);
    MovieAudioRouting routing(item);
    spinEvents();
    ASSERT_NE(routing.router(), nullptr);
    EXPECT_EQ(routing.router()->name(), "clip.mp4");
    EXPECT_EQ(routing.router()->sourceId(), "Video");   // every movie shares its settings
    EXPECT_FALSE(routing.router()->isMuted.get());

    routing.toggleMute(std::nullopt);
    EXPECT_TRUE(routing.router()->isMuted.get());
    // Read before any events are run: toggleMute must have updated the item by the time it
    // returns.
    EXPECT_TRUE(item->mute.get());
    routing.toggleMute(true);   // a value sets, it does not flip
    EXPECT_TRUE(routing.router()->isMuted.get());
    routing.toggleMute(std::nullopt);
    spinEvents();
    EXPECT_FALSE(routing.router()->isMuted.get());
    EXPECT_FALSE(item->mute.get());

    // The mixer's mute reaches the item too.
    routing.router()->isMuted = true;
    spinEvents();
    EXPECT_TRUE(item->mute.get());
}

TEST(MovieAudioRoutingTest, theItemsVolumeIsTheChannelsAndTheSoundIsScaledOnlyThere)
{
    FakeMixer mixer;
    // Stored before the routing is made, under the key all movies share, so the item's 0.5 has to
    // win over this 0.9.
    Defaults::standard().setValue(AudioRouter::outputVolumeKey(QStringLiteral("Video")), 0.9);   // an earlier movie's
    auto item = movieItem(false, 0.5f);
    MovieAudioRouting routing(item);
    spinEvents();
    routing.connect();
    ASSERT_TRUE(routing.isConnected());
    EXPECT_EQ(mixer.name, "clip.mp4");
    EXPECT_EQ(mixer.sampleRate, 48000);
    EXPECT_EQ(mixer.channels, 2u);
    AudioRouter& router = *routing.router();

    const float samples[4] = {0.8f, -0.8f, 0.4f, -0.4f};
    struct Step {
        const char* what;
        std::function<void()> change;
        double volume;   // the router's and the item's
        bool heard;
    };
    // The steps build on each other: the 0.25 set in the third row must survive muting and
    // unmuting in the last two.
    const Step steps[] = {
        {"the item's volume holds over the stored one", [] {}, 0.5, true},
        {"the item's volume changed", [&] { item->volume = 1.0f; }, 1.0, true},
        {"the router's volume changed", [&] { router.setOutputVolume(0.25); }, 0.25, true},
        {"muted", [&] { routing.toggleMute(true); }, 0.25, false},
        {"unmuted", [&] { routing.toggleMute(false); }, 0.25, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        spinEvents();
        EXPECT_DOUBLE_EQ(router.outputVolume(), step.volume);
        EXPECT_FLOAT_EQ(item->volume.get(), float(step.volume));
        routing.deliver(samples, 2, 0);
        ASSERT_EQ(mixer.received.size(), 4u);
        // The volume must not touch the samples: at 0.5 a sample of 0.8 still arrives as 0.8, not
        // 0.4. Muting sends four zeros rather than no buffer.
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(mixer.received[size_t(i)], step.heard ? samples[i] : 0.0f);
    }

    routing.disconnect();
    EXPECT_EQ(routing.router(), nullptr);
    // The buffer of the last step is still stored and would hide whether a disconnected routing
    // delivers.
    mixer.received.clear();
    routing.deliver(samples, 2, 0);
    EXPECT_TRUE(mixer.received.empty());
    Defaults::standard().remove(AudioRouter::outputVolumeKey(QStringLiteral("Video")));
}
