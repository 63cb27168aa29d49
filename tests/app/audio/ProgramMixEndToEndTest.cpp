// The program mix on a private PipeWire, through the audio model as the program uses it:
// the engine started by AudioState::setUp(), microphones picked through the selection,
// levels set through their routers, and the virtual microphone recorded by another
// program (pw-record), as a video-call application or the recording service would.
#include "app/audio/AudioRouter.h"
#include "app/audio/AudioState.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "app/audio/VirtualMic.h"

#include "Features/Audio/AEModules/VKMixableChannelModule.h"
#include "app/audio/engine/LUFSMeter.h"
#include "Features/Audio/AEModules/VantleAudioController.h"
#include "tests/app/audio/ProgramSoundSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace vantle {
namespace {

const QString virtualMic = QString::fromLatin1(VirtualMic::defaultDeviceUID);

class ProgramMixEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        session = new test::ProgramSoundSession;
        readiness = session->start();
        if (!readiness.ready()) return;
        // Somewhere for the headphone mix to play, and the first microphone.
        if (!session->addDevice(QStringLiteral("test-headphones"), QStringLiteral("Audio/Sink"), QStringLiteral("Test Headphones")) ||
            !session->addTone(QStringLiteral("tone-mic"), QStringLiteral("Tone Mic")) ||
            !session->addDevice(QStringLiteral("quiet-mic"), QStringLiteral("Audio/Source"), QStringLiteral("Quiet Mic"))) {
            readiness.failure = QStringLiteral("the stand-in devices did not appear");
            return;
        }
        // The stored microphone is the tone; nothing else is stored.
        AudioState::shared().preferredAudioSourceIdentifier.set(QStringLiteral("tone-mic"));
        AudioState::shared().setUp();
        if (!session->waitForNode(virtualMic)) readiness.failure = QStringLiteral("the virtual microphone was not published");
    }
    static void TearDownTestSuite()
    {
        delete session;
        session = nullptr;
    }
    void SetUp() override { VANTLE_REQUIRE_READY(readiness); }

    static std::shared_ptr<AvailableAudioInputDevice> entry(const QString& uid)
    {
        std::shared_ptr<AvailableAudioInputDevice> found;
        test::spinUntil([&] {
            for (const auto& e : AudioState::shared().availableInputDevices.get())
                if (e->id() == uid) found = e;
            return found != nullptr;
        });
        return found;
    }

    // Selects the microphone and waits for its channel (and, for one that plays a tone,
    // for its sound); its router, at `fader`.
    static std::shared_ptr<AudioRouter> select(const QString& uid, double fader, bool playsATone = true)
    {
        const auto mic = entry(uid);
        if (!mic) return nullptr;
        AudioState::shared().setSelectedSource(AudioSourceSelection::device(mic));
        if (!test::spinUntil([&] { return mic->audioRouter() && mic->audioRouter()->channelModule(); })) return nullptr;
        mic->audioRouter()->setOutputVolume(fader);
        // The device's stream takes a moment to be linked on a busy machine: wait until
        // the channel's own meter hears something before anything is recorded.
        const auto channel = mic->audioRouter()->channelModule();
        if (playsATone) test::spinUntil([&] { return channel->lufsMeter().momentary() > -70.0f; }, 15000);
        return mic->audioRouter();
    }

    static bool hasChannel(const QString& uid)
    {
        const auto channels = AudioState::shared().audioController().channelModules();
        return std::any_of(channels.begin(), channels.end(), [&](const auto& c) { return c->uid() == uid && !c->removed(); });
    }

    static inline test::ProgramSoundSession* session = nullptr;
    static inline test::Readiness readiness;
};

TEST_F(ProgramMixEndToEndTest, TheSelectedMicrophoneReachesTheVirtualMicAtItsFadersLevel)
{
    EXPECT_TRUE(AudioState::shared().isVirtualMicPublished());
    // The stand-in microphone's own level, heard directly; on a busy machine its first
    // seconds can come late, so it is asked again before the test gives up on it.
    double reference = -200.0;
    for (int attempt = 0; attempt < 5 && reference <= -6.0; ++attempt)
        reference = test::ProgramSoundSession::levelDb(session->record(QStringLiteral("tone-mic"), 2000));
    ASSERT_GT(reference, -6.0) << "the stand-in microphone plays no tone";

    const auto router = select(QStringLiteral("tone-mic"), 0.5);
    ASSERT_TRUE(router);
    const double level = test::ProgramSoundSession::levelDb(session->record(virtualMic, 3000));
    std::printf("tone %.2f dBFS, on the virtual microphone at fader 0.5: %.2f dBFS\n", reference, level);
    EXPECT_NEAR(level - reference, -6.02, 1.0) << "fader 0.5 is -6 dB";

    router->isMuted = true;
    EXPECT_LT(test::ProgramSoundSession::levelDb(session->record(virtualMic, 2500)), -60.0);
    router->isMuted = false;
}

TEST_F(ProgramMixEndToEndTest, SwitchingMicrophonesTakesTheOldOneOutOfTheMix)
{
    ASSERT_TRUE(select(QStringLiteral("tone-mic"), 1.0));
    ASSERT_GT(test::ProgramSoundSession::levelDb(session->record(virtualMic, 2500)), -12.0);

    ASSERT_TRUE(select(QStringLiteral("quiet-mic"), 1.0, false));
    EXPECT_FALSE(hasChannel(QStringLiteral("tone-mic")));
    EXPECT_FALSE(entry(QStringLiteral("tone-mic"))->recordingEnabled());
    EXPECT_EQ(AudioState::shared().preferredAudioSourceIdentifier.get(), QStringLiteral("quiet-mic"));
    EXPECT_LT(test::ProgramSoundSession::levelDb(session->record(virtualMic, 2500)), -60.0)
        << "the microphone switched away from still reaches the program";
}

TEST_F(ProgramMixEndToEndTest, AMicrophoneThatGoesAwayLeavesTheMixAndComesBackWithItsDevice)
{
    ASSERT_TRUE(session->addTone(QStringLiteral("loose-mic"), QStringLiteral("Loose Mic")));
    ASSERT_TRUE(select(QStringLiteral("loose-mic"), 1.0));
    ASSERT_TRUE(session->removeDevice(QStringLiteral("loose-mic")));

    AudioState& audio = AudioState::shared();
    EXPECT_TRUE(test::spinUntil([&] {
        const auto& list = audio.availableInputDevices.get();
        return std::none_of(list.begin(), list.end(), [](const auto& e) { return e->id() == QStringLiteral("loose-mic"); });
    })) << "a departed microphone stays listed";
    // Still the chosen one, but out of the mix: no other microphone (the session's default
    // source plays a tone here) takes its place.
    EXPECT_EQ(audio.selectedSource().id(), QStringLiteral("loose-mic"));
    EXPECT_FALSE(hasChannel(QStringLiteral("loose-mic")));
    EXPECT_LT(test::ProgramSoundSession::levelDb(session->record(virtualMic, 2500)), -60.0);

    // The rest of the mix goes on: here the sound effect.
    EXPECT_TRUE(audio.isVirtualMicPublished());
    audio.playSoundEffect(QStringLiteral("magic-wand"), 1.0f);
    EXPECT_GT(test::ProgramSoundSession::levelDb(session->record(virtualMic, 2500)), -50.0);
    audio.playSoundEffect(QStringLiteral("magic-wand"), 0.0f);

    // Plugged in again, it is the microphone again.
    ASSERT_TRUE(session->addTone(QStringLiteral("loose-mic"), QStringLiteral("Loose Mic")));
    EXPECT_TRUE(test::spinUntil([] { return hasChannel(QStringLiteral("loose-mic")); }, 10000));
    const auto back = entry(QStringLiteral("loose-mic"));
    ASSERT_TRUE(back);
    EXPECT_EQ(audio.selectedSource().device(), back);
}

} // namespace
} // namespace vantle
