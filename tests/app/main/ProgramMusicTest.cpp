// Music cues in the running program's parts: a card going live with a music cue plays
// its file in the audio controller's music channel, and ending the presentation's music
// fades it out and takes it out of the mix. On a private PipeWire this process joins.
#include "app/main/ProgramParts.h"

#include "Features/Audio/AEModules/VKMusicPlayerModule.h"
#include "Features/Audio/AEModules/VantleAudioController.h"
#include "app/audio/AudioRouter.h"
#include "app/audio/AudioState.h"
#include "app/audio/MusicActor.h"
#include "app/audio/MusicPlaybackSource.h"
#include "tests/app/main/LiveMusicCard.h"
#include "tests/support/AudioSession.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::spinUntil;

class ProgramMusicTest : public test::AudioSessionSuite {};

TEST_F(ProgramMusicTest, ACardsMusicCuePlaysInTheProgramsMixAndTheStopTakesItOut)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    ProgramParts parts;
    ASSERT_NE(MusicActor::installed(), nullptr) << "the parts install the music actor";
    ASSERT_EQ(&AudioState::shared().musicActor(), MusicActor::installed());

    const auto document = test::goLiveWithMusic(temp.path());

    VantleAudioController& controller = AudioState::shared().audioController();
    MusicActor& actor = AudioState::shared().musicActor();
    ASSERT_TRUE(spinUntil([&] { return controller.musicPlayer() && actor.musicPlayer.get(); }));
    const auto track = actor.musicPlayer.get();
    ASSERT_TRUE(spinUntil([&] { return track->audioRouter().channelModule() != nullptr; }));
    const auto channel = controller.musicPlayer();
    EXPECT_EQ(static_cast<void*>(track->audioRouter().channelModule().get()),
              static_cast<void*>(static_cast<VKMixableChannelModule*>(channel.get())));
    EXPECT_FLOAT_EQ(channel->targetVolume(), 0.5f);

    // Ending the presentation stops the music over 0.3 s, then the controller lets it go.
    bool stopped = false;
    actor.stop(0.3, [&] { stopped = true; });
    ASSERT_TRUE(spinUntil([&] { return stopped; }));
    EXPECT_EQ(actor.musicPlayer.get(), nullptr);
    EXPECT_FLOAT_EQ(channel->targetVolume(), 0.0f);
    EXPECT_TRUE(spinUntil([&] { return channel->removed(); }));
}

} // namespace
} // namespace vantle
