// The device registry against a private PipeWire: stand-in devices coming and going,
// the session's defaults and device volume.
#include "platform/audio/AudioDeviceRegistry.h"

#include "tests/support/AudioSession.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <thread>

namespace vantle {
namespace {

using test::AudioSessionSuite;
using Direction = AudioDeviceDescription::Direction;

// Drives the shared AudioDeviceRegistry with devices the test session adds and removes, then
// checks what the registry reports. Changes arrive asynchronously, so the tests follow one
// pattern: change something through the session, spin until the registry shows it, then compare
// the details. The registry object outlives each test, so checks look up their own uids and do not
// count devices. One test adds a second thread that queries during the changes, and the last one
// checks the volume conversions without a session.
class AudioDeviceRegistryTest : public AudioSessionSuite {
protected:
    AudioDeviceRegistry& registry()
    {
        AudioDeviceRegistry& shared = AudioDeviceRegistry::shared();
        EXPECT_TRUE(shared.isConnected());
        return shared;
    }
    // Polls for up to ten seconds until the uid is listed (present true) or gone (present false).
    // Presence is all it proves: a device just found may still lack its format or volumes, so
    // tests that need those wait for them separately.
    bool waitFor(const QString& uid, bool present)
    {
        return test::spinUntil([&] { return registry().deviceWithUID(uid).has_value() == present; }, 10000);
    }
};

TEST_F(AudioDeviceRegistryTest, DevicesOfBothDirectionsComeAndGoWithTheirDescriptions)
{
    QSignalSpy listChanged(&registry(), &AudioDeviceRegistry::devicesChanged);
    struct Case {
        QString uid, mediaClass, description;
        int rate, channels;
        Direction direction;
    } cases[] = {
        {QStringLiteral("test-speakers"), QStringLiteral("Audio/Sink"), QStringLiteral("Desk Speakers"), 48000, 2, Direction::output},
        {QStringLiteral("test-mic"), QStringLiteral("Audio/Source"), QStringLiteral("Desk Mic"), 44100, 1, Direction::input},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid.toStdString());
        ASSERT_TRUE(session->addDevice(c.uid, c.mediaClass, c.description, c.rate, c.channels));
        ASSERT_TRUE(waitFor(c.uid, true));
        // A device can be listed before its format is known, with channels still at 0. Comparing
        // at once could read a half-filled description. The dereference relies on the wait above
        // having found the device.
        ASSERT_TRUE(test::spinUntil([&] { return registry().deviceWithUID(c.uid)->channels != 0; }, 5000));
        const AudioDeviceDescription device = *registry().deviceWithUID(c.uid);
        EXPECT_EQ(device.name, c.description);
        EXPECT_EQ(device.direction, c.direction);
        EXPECT_EQ(device.channels, std::uint32_t(c.channels));
        EXPECT_EQ(device.sampleRate, c.rate);
        EXPECT_GT(device.serial, 0u);
        EXPECT_EQ(registry().deviceWithSerial(device.serial)->uid, c.uid);
    }
    EXPECT_TRUE(test::spinUntil([&] { return listChanged.count() >= 2; }));

    // The same name again is another device within the run: a new serial.
    const std::uint64_t firstSerial = registry().deviceWithUID(QStringLiteral("test-mic"))->serial;
    // Emptied so that the count below can only be reached by signals from the removal, not by
    // those from the two additions.
    listChanged.clear();
    ASSERT_TRUE(session->removeDevice(QStringLiteral("test-mic")));
    ASSERT_TRUE(waitFor(QStringLiteral("test-mic"), false));
    EXPECT_TRUE(test::spinUntil([&] { return listChanged.count() >= 1; }));
    // The old serial must stop resolving once the device is gone, so a caller holding it gets
    // nothing rather than a different device.
    EXPECT_FALSE(registry().deviceWithSerial(firstSerial));
    ASSERT_TRUE(session->addDevice(QStringLiteral("test-mic"), QStringLiteral("Audio/Source")));
    ASSERT_TRUE(waitFor(QStringLiteral("test-mic"), true));
    EXPECT_NE(registry().deviceWithUID(QStringLiteral("test-mic"))->serial, firstSerial);
    EXPECT_TRUE(registry().deviceWithUID(QStringLiteral("test-speakers")));
}

TEST_F(AudioDeviceRegistryTest, DefaultDevicesFollowTheSessionsMetadataOnTheMainThread)
{
    ASSERT_TRUE(session->addDevice(QStringLiteral("first-sink"), QStringLiteral("Audio/Sink")));
    ASSERT_TRUE(session->addDevice(QStringLiteral("second-sink"), QStringLiteral("Audio/Sink")));
    ASSERT_TRUE(session->addDevice(QStringLiteral("only-source"), QStringLiteral("Audio/Source")));
    ASSERT_TRUE(waitFor(QStringLiteral("only-source"), true));
    QSignalSpy outputChanged(&registry(), &AudioDeviceRegistry::defaultOutputChanged);
    QSignalSpy inputChanged(&registry(), &AudioDeviceRegistry::defaultInputChanged);
    bool onMainThread = true;
    QObject::connect(&registry(), &AudioDeviceRegistry::defaultOutputChanged, &registry(),
                     [&] { onMainThread = onMainThread && QThread::currentThread() == qApp->thread(); });

    // Two different names in turn, so the second pass has to be a real change whatever the default
    // was before the loop.
    for (const QString& sink : {QStringLiteral("second-sink"), QStringLiteral("first-sink")}) {
        session->setDefault(QStringLiteral("default.audio.sink"), sink);
        ASSERT_TRUE(test::spinUntil([&] { return registry().defaultOutputUID() == sink; }, 10000)) << sink.toStdString();
        EXPECT_EQ(registry().defaultDevice(Direction::output)->uid, sink);
    }
    session->setDefault(QStringLiteral("default.audio.source"), QStringLiteral("only-source"));
    ASSERT_TRUE(test::spinUntil([&] { return registry().defaultInputUID() == QStringLiteral("only-source"); }, 10000));
    // The getters may show the new value before the signals have been delivered, so the counts are
    // waited for too.
    EXPECT_TRUE(test::spinUntil([&] { return inputChanged.count() >= 1 && outputChanged.count() >= 2; }));
    EXPECT_TRUE(onMainThread);
    // A default naming a sink as the input is no input device.
    session->setDefault(QStringLiteral("default.audio.source"), QStringLiteral("first-sink"));
    // The uid is reported just as the session gave it, even though it names a sink. Only
    // defaultDevice checks the direction, which is why it comes back empty for the same value.
    ASSERT_TRUE(test::spinUntil([&] { return registry().defaultInputUID() == QStringLiteral("first-sink"); }, 10000));
    EXPECT_FALSE(registry().defaultDevice(Direction::input));
}

TEST_F(AudioDeviceRegistryTest, DeviceVolumeIsSetAndReadAsLinearFactors)
{
    ASSERT_TRUE(session->addDevice(QStringLiteral("volume-sink"), QStringLiteral("Audio/Sink")));
    ASSERT_TRUE(waitFor(QStringLiteral("volume-sink"), true));
    const std::uint64_t serial = registry().deviceWithUID(QStringLiteral("volume-sink"))->serial;
    // Volumes arrive after the device itself, and the list is empty until then.
    ASSERT_TRUE(test::spinUntil([&] { return !registry().channelVolumes(serial).empty(); }, 5000));
    for (float volume : {0.125f, 0.8f}) {
        ASSERT_TRUE(registry().setVolume(serial, volume));
        // A true result from setVolume does not mean the new value can be read yet, so both
        // channels are polled. The factors must come back unscaled: if the cubic user scale crept
        // in, 0.125 would read as 0.5 or about 0.002, far outside the tolerance.
        EXPECT_TRUE(test::spinUntil([&] {
            const auto volumes = registry().channelVolumes(serial);
            return volumes.size() == 2 && std::abs(volumes[0] - volume) < 1e-4f && std::abs(volumes[1] - volume) < 1e-4f;
        }, 5000)) << volume;
    }
    // A serial no device has is refused with false.
    EXPECT_FALSE(registry().setVolume(987654321, 0.5f));
}

TEST_F(AudioDeviceRegistryTest, DevicesComingAndGoingWhileAnotherThreadQueriesLoseNothing)
{
    AudioDeviceRegistry& shared = registry();
    std::atomic<bool> done{false};
    std::atomic<int> queries{0};
    // Queries without pause while the main thread adds and removes sinks. A device in the list may
    // be gone by the time its serial is looked up, so both lookups must cope with a serial that
    // has just become unknown.
    std::thread reader([&] {
        while (!done.load()) {
            for (const AudioDeviceDescription& device : shared.devices()) {
                shared.channelVolumes(device.serial);
                shared.deviceWithSerial(device.serial);
            }
            shared.defaultDevice(Direction::output);
            queries.fetch_add(1);
        }
    });
    for (int i = 0; i < 8; ++i) {
        // Gives churn-0, churn-1, churn-0 and so on, so each name returns four times, every time
        // after its predecessor was seen to vanish.
        const QString name = QStringLiteral("churn-%1").arg(i % 2);
        ASSERT_TRUE(session->addDevice(name, QStringLiteral("Audio/Sink")));
        ASSERT_TRUE(waitFor(name, true)) << i;
        ASSERT_TRUE(session->removeDevice(name));
        ASSERT_TRUE(waitFor(name, false)) << i;
    }
    done.store(true);
    reader.join();
    // Zero would mean that the devices came and went with no completed query beside them.
    EXPECT_GT(queries.load(), 0);
    for (const AudioDeviceDescription& device : shared.devices()) EXPECT_FALSE(device.uid.startsWith(QStringLiteral("churn-")));
}

TEST(AudioVolumeScale, UserVolumeIsTheCubeRootOfTheLinearFactor)
{
    // Linear is user cubed: 0.5 * 0.5 * 0.5 = 0.125, and 0.1 gives 0.001. Each pair is checked in
    // both directions.
    struct Case {
        float user, linear;
    } cases[] = {{0, 0}, {0.5f, 0.125f}, {1, 1}, {0.1f, 0.001f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(AudioDeviceRegistry::linearFromUserVolume(c.user), c.linear, 1e-6f);
        EXPECT_NEAR(AudioDeviceRegistry::userVolumeFromLinear(c.linear), c.user, 1e-5f);
    }
    // Out of range and broken values land inside 0...1.
    EXPECT_EQ(AudioDeviceRegistry::linearFromUserVolume(2), 1);
    EXPECT_EQ(AudioDeviceRegistry::linearFromUserVolume(-1), 0);
    EXPECT_EQ(AudioDeviceRegistry::userVolumeFromLinear(std::nanf("")), 0);
    // The cube root of 8 is 2, which is held to 1.
    EXPECT_EQ(AudioDeviceRegistry::userVolumeFromLinear(8), 1);
}

} // namespace
} // namespace vantle
