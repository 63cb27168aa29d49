// The engine's device descriptions over a private PipeWire session: lookups, identity,
// descriptions, rates and the three notifications.
#include "app/audio/engine/AEAudioDevice.h"

#include "app/audio/engine/AEAudioDeviceNotifier.h"
#include "platform/audio/AudioDeviceRegistry.h"
#include "tests/support/AudioSession.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <unordered_set>

namespace vantle {
namespace {

// Devices are added to and removed from a private PipeWire session, and the tests check how the
// program finds, describes and compares them and reports their changes. Changes reach the program
// with a delay, so a test first spins until the device, default or signal it needs is there, and
// only then checks details. The choice of a sample rate is tested apart from this, with a plain
// table of ranges and no session.
TEST(AEAudioDeviceRates, TheClosestSupportedRateFollowsTheRangesInOrder)
{
    // 46050 lies 1950 from both 44100 and 48000, so the order of the ranges decides. A rate inside
    // a range is returned unchanged, one outside is moved to the nearest limit, as 48000 to 32000,
    // and an empty list gives 0.
    struct Case {
        std::vector<AudioValueRange> ranges;
        double wanted, expected;
    } cases[] = {
        {{{48000, 48000}, {96000, 96000}}, 44100, 48000},
        {{{44100, 44100}, {48000, 48000}}, 46050, 44100},  // a tie keeps the earlier one
        {{{8000, 192000}}, 44100, 44100},
        {{{8000, 192000}}, 12345.5, 12345.5},
        {{{22050, 32000}}, 48000, 32000},
        {{}, 48000, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(AEAudioDevice::closestSampleRate(c.ranges, c.wanted), c.expected) << c.wanted;
}

class AEAudioDeviceTest : public test::AudioSessionSuite {
protected:
    // Gives up after 10 seconds and returns null, so callers have to check the result before using
    // it.
    static std::shared_ptr<AEAudioDevice> waitForDevice(const QString& uid)
    {
        std::shared_ptr<AEAudioDevice> device;
        test::spinUntil([&] { return (device = AEAudioDevice::audioDeviceWithUID(uid)) != nullptr; }, 10000);
        return device;
    }
};

TEST_F(AEAudioDeviceTest, ADeviceFoundByUIDDescribesItself)
{
    ASSERT_TRUE(session->addDevice(QStringLiteral("desk-mic-1"), QStringLiteral("Audio/Source"), QStringLiteral("Desk Mic"), 48000, 1));
    const auto mic = waitForDevice(QStringLiteral("desk-mic-1"));
    ASSERT_TRUE(mic);
    // The wait above ends as soon as the UID is known; the sync comes before channel counts,
    // formats and rates are read.
    AudioDeviceRegistry::shared().sync();
    EXPECT_EQ(mic->description(), QStringLiteral("<AEAudioDevice Desk Mic (desk-mic-1) 1 in, 0 out>"));
    EXPECT_TRUE(mic->hasInput());
    EXPECT_FALSE(mic->hasOutput());
    // A direction the device lacks is described by a format with zero channels.
    EXPECT_EQ(mic->outputStreamFormat().mChannelsPerFrame, 0u);
    EXPECT_EQ(mic->inputStreamFormat().mSampleRate, 48000);
    EXPECT_EQ(mic->sampleRate(), 48000);
    EXPECT_EQ(mic->closestSupportedSampleRateTo(48000), 48000);
    EXPECT_FALSE(mic->isDefault());
}

TEST_F(AEAudioDeviceTest, AnUnknownUIDFindsNothingButTheVirtualMicrophoneAlwaysAnswers)
{
    EXPECT_EQ(AEAudioDevice::audioDeviceWithUID(QStringLiteral("no-such-device")), nullptr);
    // No device was added for this UID: it stands for the microphone this process publishes, so
    // the lookup succeeds without a wait.
    const auto microphone = AEAudioDevice::audioDeviceWithUID(QString::fromLatin1(AEAudioDevice::virtualMicrophoneUID));
    ASSERT_TRUE(microphone);
    EXPECT_TRUE(microphone->isPublishedByThisProcess());
    EXPECT_EQ(microphone->name(), QStringLiteral("Vantle Audio"));
    EXPECT_TRUE(microphone->hasOutput());
    EXPECT_EQ(microphone->outputStreamFormat().mChannelsPerFrame, 2u);
}

TEST_F(AEAudioDeviceTest, DevicesAreEqualByUIDAndFoundInTheDeviceList)
{
    ASSERT_TRUE(session->addDevice(QStringLiteral("list-mic"), QStringLiteral("Audio/Source")));
    ASSERT_TRUE(session->addDevice(QStringLiteral("list-sink"), QStringLiteral("Audio/Sink")));
    const auto found = waitForDevice(QStringLiteral("list-mic"));
    ASSERT_TRUE(found && waitForDevice(QStringLiteral("list-sink")));
    // A second description made from the same object id, so equality cannot come from comparing
    // one object with itself. Equal devices must also hash alike to work as keys in unordered
    // containers.
    AEAudioDevice sameObject(found->objectID());
    EXPECT_TRUE(sameObject == *found);
    EXPECT_EQ(sameObject.hash(), found->hash());
    EXPECT_FALSE(*found == *waitForDevice(QStringLiteral("list-sink")));

    session->setDefault(QStringLiteral("default.audio.source"), QStringLiteral("list-mic"));
    std::shared_ptr<AEAudioDevice> defaultInput;
    // The lambda stores each answer as it tests it, so the device that ended the wait is the one
    // checked below.
    ASSERT_TRUE(test::spinUntil([&] { return (defaultInput = AEAudioDevice::defaultInputAudioDevice()) != nullptr; }, 10000));
    EXPECT_TRUE(defaultInput->isDefault());
    EXPECT_EQ(defaultInput->UID(), QStringLiteral("list-mic"));
    EXPECT_TRUE(AEAudioDeviceListContains(AEAudioDevice::availableAudioDevices(), *defaultInput));
}

TEST_F(AEAudioDeviceTest, ADeviceThatWentAwayAnswersFromWhatItKept)
{
    ASSERT_TRUE(session->addDevice(QStringLiteral("short-lived"), QStringLiteral("Audio/Sink"), QStringLiteral("Short Lived")));
    const auto device = waitForDevice(QStringLiteral("short-lived"));
    ASSERT_TRUE(device);
    // This description is not asked for anything until the device is gone, so it has no earlier
    // answer to fall back on. The one from the lookup still knows its name.
    AEAudioDevice fresh(device->objectID());
    ASSERT_TRUE(session->removeDevice(QStringLiteral("short-lived")));
    // The removal has to reach the program first; until then a new description could still read
    // the live device.
    ASSERT_TRUE(test::spinUntil([] { return !AEAudioDevice::audioDeviceWithUID(QStringLiteral("short-lived")); }, 10000));
    EXPECT_EQ(device->name(), QStringLiteral("Short Lived"));
    EXPECT_TRUE(fresh.name().isEmpty());
    EXPECT_EQ(fresh.sampleRate(), 0);
    EXPECT_FALSE(fresh.hasOutput());
    EXPECT_FALSE(fresh.supportedSampleRates());
}

TEST_F(AEAudioDeviceTest, NotificationsArriveOnTheMainThreadOncePerChange)
{
    ASSERT_TRUE(session->addDevice(QStringLiteral("notify-a"), QStringLiteral("Audio/Sink")));
    ASSERT_TRUE(session->addDevice(QStringLiteral("notify-b"), QStringLiteral("Audio/Sink")));
    ASSERT_TRUE(waitForDevice(QStringLiteral("notify-b")));
    // The default is settled on a known device and pending events are handled before the spies
    // exist, so none of this preparation is counted.
    session->setDefault(QStringLiteral("default.audio.sink"), QStringLiteral("notify-a"));
    ASSERT_TRUE(test::spinUntil([] {
        const auto device = AEAudioDevice::defaultOutputAudioDevice();
        return device && device->UID() == QStringLiteral("notify-a");
    }, 10000));
    test::spinEvents();

    AEAudioDeviceNotifier& notifier = AEAudioDeviceNotifier::shared();
    QSignalSpy output(&notifier, &AEAudioDeviceNotifier::defaultOutputDeviceChanged);
    QSignalSpy input(&notifier, &AEAudioDeviceNotifier::defaultInputDeviceChanged);
    QSignalSpy list(&notifier, &AEAudioDeviceNotifier::availableDevicesChanged);
    // Combined with each delivery by a logical and, so a single one on another thread is
    // remembered.
    bool onMainThread = true;
    QObject::connect(&notifier, &AEAudioDeviceNotifier::defaultOutputDeviceChanged, &notifier,
                     [&] { onMainThread = onMainThread && QThread::currentThread() == qApp->thread(); });
    session->setDefault(QStringLiteral("default.audio.sink"), QStringLiteral("notify-b"));
    ASSERT_TRUE(test::spinUntil([&] { return output.count() >= 1; }, 10000));
    // The sync and another round of events give a duplicate signal time to arrive, which makes a
    // count of 1 mean one signal per change.
    AudioDeviceRegistry::shared().sync();
    test::spinEvents();
    EXPECT_EQ(output.count(), 1);
    EXPECT_EQ(input.count(), 0);
    EXPECT_TRUE(onMainThread);
    // By now notify-a is no longer the default. The list signal is checked for at least one
    // arrival, not for an exact count.
    ASSERT_TRUE(session->removeDevice(QStringLiteral("notify-a")));
    EXPECT_TRUE(test::spinUntil([&] { return list.count() >= 1; }, 10000));
}

} // namespace
} // namespace vantle
