// The device lists and the two stored device choices of the audio state, on a private
// PipeWire whose devices come and go as hardware would.
#include "app/audio/AudioState.h"
#include "app/audio/AudioRouter.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "app/audio/VirtualMic.h"
#include "app/audio/engine/AEAudioDevice.h"

#include "Features/Audio/AEModules/VKDelayedInputModule.h"
#include "Features/Audio/AEModules/VKMixableChannelModule.h"
#include "Features/Audio/AEModules/VantleAudioController.h"
#include "tests/app/audio/ProgramSoundSession.h"
#include "platform/core/Defaults.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vantle {
namespace {

// Adds and removes devices on a private session and follows how AudioState's lists, stored choices
// and routing react. Session and AudioState are created once and shared, so devices, selection and
// stored values pass from one test to the next. The first test looks at untouched defaults and
// must therefore run before the others, which change them. Device changes arrive through the event
// loop, so the tests poll for what should happen, and let events run before checking that
// something did not.
QStringList inputUIDs()
{
    QStringList uids;
    for (const auto& e : AudioState::shared().availableInputDevices.get()) uids << e->id();
    return uids;
}

// Lists the outputs by UID in AudioState's order, read afresh on each call so that it can be used
// inside a polling condition.
QStringList outputUIDs()
{
    QStringList uids;
    for (const auto& d : AudioState::shared().availableOutputDevices.get()) uids << d->UID();
    return uids;
}

class AudioDeviceListTest : public ::testing::Test {
protected:
    // The order matters: the devices come first, then the default source, and AudioState is set up
    // last. It thus starts with a default microphone already present, which is the situation the
    // first test needs to show that this microphone is not routed.
    static void SetUpTestSuite()
    {
        session = new test::ProgramSoundSession;
        readiness = session->start();
        if (!readiness.ready()) return;
        // A fresh installation: nothing stored. The session's default source is "desk-mic".
        if (!session->addDevice(QStringLiteral("speakers"), QStringLiteral("Audio/Sink"), QStringLiteral("Speakers")) ||
            !session->addDevice(QStringLiteral("desk-mic"), QStringLiteral("Audio/Source"), QStringLiteral("Desk Mic"))) {
            readiness.failure = QStringLiteral("the stand-in devices did not appear");
            return;
        }
        session->setDefault(QStringLiteral("default.audio.source"), QStringLiteral("desk-mic"));
        // Waits until the device layer itself reports the new default, since setting it on the
        // session takes effect only after events have been handled.
        test::spinUntil([] { return AEAudioDevice::defaultInputAudioDevice() &&
                                    AEAudioDevice::defaultInputAudioDevice()->UID() == QStringLiteral("desk-mic"); });
        AudioState::shared().setUp();
    }
    static void TearDownTestSuite()
    {
        // Also runs after a failed start, because the session is created before the first early
        // return.
        delete session;
        session = nullptr;
    }
    void SetUp() override { VANTLE_REQUIRE_READY(readiness); }

    // Owned by the suite from SetUpTestSuite to TearDownTestSuite, not by a single test.
    static inline test::ProgramSoundSession* session = nullptr;
    static inline test::Readiness readiness;
};

TEST_F(AudioDeviceListTest, AFreshStartRoutesNoMicrophoneAndMutesTheHeadphones)
{
    AudioState& audio = AudioState::shared();
    EXPECT_TRUE(audio.isHeadphoneMuted.get());
    // Compares the controller with the stored switch, since a mute that is only stored would leave
    // the headphones audible.
    EXPECT_TRUE(audio.audioController().headphonesMuted()) << "the headphone mix must follow the stored switch";
    EXPECT_TRUE(audio.preferredHeadphoneOutputName.get().isEmpty());

    // The session's default microphone is listed, not routed: nobody reading the virtual
    // microphone hears the user before the user picked one.
    EXPECT_TRUE(inputUIDs().contains(QStringLiteral("desk-mic")));
    // Gives an automatic selection the time to happen, so that finding none below means something.
    test::spinEvents();
    EXPECT_EQ(audio.selectedSource().kind(), AudioSourceSelection::Kind::none);
    EXPECT_TRUE(audio.preferredAudioSourceIdentifier.get().isEmpty());
    for (const auto& entry : audio.availableInputDevices.get()) EXPECT_FALSE(entry->audioRouter()) << entry->id().toStdString();
    // A microphone's channel is a VKDelayedInputModule, so a cast that succeeds would mean one is
    // being mixed.
    for (const auto& channel : audio.audioController().channelModules())
        EXPECT_FALSE(std::dynamic_pointer_cast<VKDelayedInputModule>(channel)) << "a microphone is in the mix";
    // The virtual microphone is no microphone to pick, but it is an output.
    EXPECT_FALSE(inputUIDs().contains(QString::fromLatin1(VirtualMic::defaultDeviceUID)));
    // Polled, because the virtual microphone's output may be listed later than the other devices.
    EXPECT_TRUE(test::spinUntil([] { return outputUIDs().contains(QString::fromLatin1(VirtualMic::defaultDeviceUID)); }));
    EXPECT_TRUE(outputUIDs().contains(QStringLiteral("speakers")));
}

TEST_F(AudioDeviceListTest, MicrophonesComeAndGoAndKeepTheirEntries)
{
    AudioState& audio = AudioState::shared();
    // A copy of the list whose shared pointers keep the old entries alive, so the comparison below
    // is between objects and not between ids.
    const auto desk = audio.availableInputDevices.get();
    ASSERT_TRUE(session->addDevice(QStringLiteral("usb-mic"), QStringLiteral("Audio/Source"), QStringLiteral("USB Mic")));
    ASSERT_TRUE(session->addDevice(QStringLiteral("usb-mic-2"), QStringLiteral("Audio/Source"), QStringLiteral("USB Mic 2")));
    // Only the second arrival is awaited. The counts that follow then check that the first is
    // there too and that neither was added twice.
    ASSERT_TRUE(test::spinUntil([] { return inputUIDs().contains(QStringLiteral("usb-mic-2")); }));
    // Each once, in the order they came, after the ones there before (which kept their objects).
    EXPECT_EQ(inputUIDs().count(QStringLiteral("usb-mic")), 1);
    EXPECT_EQ(inputUIDs().count(QStringLiteral("usb-mic-2")), 1);
    EXPECT_LT(inputUIDs().indexOf(QStringLiteral("usb-mic")), inputUIDs().indexOf(QStringLiteral("usb-mic-2")));
    // The same pointer as before: the refresh kept the existing entry instead of building a new
    // one with the same id.
    EXPECT_EQ(audio.availableInputDevices.get().front(), desk.front());
    // A microphone that appears is offered, not switched to.
    EXPECT_EQ(audio.selectedSource().kind(), AudioSourceSelection::Kind::none);

    ASSERT_TRUE(session->removeDevice(QStringLiteral("usb-mic")));
    // Removing one microphone must leave its neighbour listed, which the next check covers.
    EXPECT_TRUE(test::spinUntil([] { return !inputUIDs().contains(QStringLiteral("usb-mic")); }));
    EXPECT_TRUE(inputUIDs().contains(QStringLiteral("usb-mic-2")));
}

TEST_F(AudioDeviceListTest, ThePreferredMicrophoneIsTakenWhenItComesBack)
{
    AudioState& audio = AudioState::shared();
    // The preference is stored while the device does not exist yet. With the selection then set to
    // none, only the device's arrival can bring about the change awaited below.
    audio.preferredAudioSourceIdentifier.set(QStringLiteral("studio-mic"));
    audio.setSelectedSource(AudioSourceSelection::none());
    ASSERT_TRUE(session->addDevice(QStringLiteral("studio-mic"), QStringLiteral("Audio/Source"), QStringLiteral("Studio Mic")));
    ASSERT_TRUE(test::spinUntil([] { return AudioState::shared().selectedSource().id() == QStringLiteral("studio-mic"); }));
    const auto& selected = audio.selectedSource().device();
    ASSERT_TRUE(selected);
    // Being selected is what switches recording on; the router and its channel follow a little
    // later, hence the wait.
    EXPECT_TRUE(selected->recordingEnabled());
    EXPECT_TRUE(test::spinUntil([&] { return selected->audioRouter() && selected->audioRouter()->channelModule(); }));
    // The router carries the readable name, not the id "studio-mic".
    EXPECT_EQ(selected->audioRouter()->name(), QStringLiteral("Studio Mic"));
}

TEST_F(AudioDeviceListTest, TheHeadphoneChoiceFollowsTheStoredName)
{
    AudioState& audio = AudioState::shared();
    // Starts unmuted, so that the mute found below must come from selecting an output that is
    // missing.
    audio.isHeadphoneMuted.set(false);
    audio.preferredHeadphoneOutputName.set(QStringLiteral("Studio Phones"));
    audio.selectHeadphoneOutput();
    // Not there: monitoring is muted, and that is stored.
    EXPECT_TRUE(audio.isHeadphoneMuted.get());
    EXPECT_TRUE(audio.audioController().headphonesMuted());
    EXPECT_FALSE(audio.isPreferredHeadphoneOutputActive());

    // The id "studio-phones" differs from the stored "Studio Phones", so the match has to go by
    // name. Nothing calls selectHeadphoneOutput again; the arrival alone must do it.
    ASSERT_TRUE(session->addDevice(QStringLiteral("studio-phones"), QStringLiteral("Audio/Sink"), QStringLiteral("Studio Phones")));
    EXPECT_TRUE(test::spinUntil([&] { return audio.isPreferredHeadphoneOutputActive(); }))
        << "the next refresh moves the headphone mix to the device that came";
    EXPECT_TRUE(audio.isHeadphoneMuted.get()) << "the mute stays until the user lifts it";
    // Lifting the mute reaches the controller at once, as the next check does not wait.
    audio.isHeadphoneMuted.set(false);
    EXPECT_FALSE(audio.audioController().headphonesMuted());

    // The headphone device's own volume.
    audio.setHeadphoneVolume(0.6f);
    // The volume is read back from the device, so it may lag behind the call and differ slightly
    // from 0.6.
    EXPECT_TRUE(test::spinUntil([&] { return std::abs(audio.headphoneVolume() - 0.6f) < 0.01f; }));
}

TEST_F(AudioDeviceListTest, InputVolumeAndDelayOfAMicrophone)
{
    AudioState& audio = AudioState::shared();
    std::shared_ptr<AvailableAudioInputDevice> desk;
    for (const auto& e : audio.availableInputDevices.get())
        if (e->id() == QStringLiteral("desk-mic")) desk = e;
    ASSERT_TRUE(desk);
    desk->setDeviceVolume(0.5f);
    // The volume is optional and has to be present before it is compared.
    EXPECT_TRUE(test::spinUntil([&] { return desk->deviceVolume() && std::abs(*desk->deviceVolume() - 0.5f) < 0.01f; }));

    desk->setDelay(120);
    // The key is written out in full, id followed by "-delay-in-ms", so a change to its format
    // fails here and does not silently orphan delays that users have stored.
    EXPECT_EQ(Defaults::standard().intValue(QStringLiteral("desk-mic-delay-in-ms"), 0), 120);
}

TEST_F(AudioDeviceListTest, TheAutomaticMuteSilencesTheSelectedMicrophoneOnly)
{
    AudioState& audio = AudioState::shared();
    std::shared_ptr<AvailableAudioInputDevice> desk;
    for (const auto& e : audio.availableInputDevices.get())
        if (e->id() == QStringLiteral("desk-mic")) desk = e;
    ASSERT_TRUE(desk);
    audio.setSelectedSource(AudioSourceSelection::device(desk));
    // The router is made some time after the selection, and the lines below dereference it and its
    // channel.
    ASSERT_TRUE(test::spinUntil([&] { return desk->audioRouter() && desk->audioRouter()->channelModule(); }));
    const auto router = desk->audioRouter();
    // A level other than full, so that the unmute can be seen to bring back this level and not a
    // default.
    router->setOutputVolume(0.8);

    audio.setAutoMutedMicrophone(true);
    ASSERT_TRUE(test::spinUntil([&] { return router->isMuted.get(); }));
    // Muting takes the channel's target to 0 but must not overwrite the router's volume; that is
    // how 0.8 returns after the unmute.
    EXPECT_EQ(router->channelModule()->targetVolume(), 0.0f);
    audio.setAutoMutedMicrophone(false);
    ASSERT_TRUE(test::spinUntil([&] { return !router->isMuted.get(); }));
    EXPECT_FLOAT_EQ(router->channelModule()->targetVolume(), 0.8f);

    // With no microphone selected there is nothing to mute.
    audio.setSelectedSource(AudioSourceSelection::none());
    // Deselecting stops the recording. The router held by this test can still be asked for its
    // mute state.
    EXPECT_FALSE(desk->recordingEnabled());
    audio.setAutoMutedMicrophone(true);
    // A mute would arrive through the event loop, so events are run before checking that it stayed
    // away.
    test::spinEvents();
    EXPECT_FALSE(router->isMuted.get());
    // Takes the switch back, as AudioState outlives this test.
    audio.setAutoMutedMicrophone(false);
}

} // namespace
} // namespace vantle
