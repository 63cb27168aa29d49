// The router controls of a microphone on a private PipeWire: the delay field stores a
// typed delay under the microphone's key and applies it to its channel, and the fader
// moves the microphone's own input volume, leaving the router's volume in the mix alone.
#include "app/audio-ui/AudioControlPanel.h"
#include "app/audio-ui/AudioDelayPanel.h"
#include "app/audio-ui/AudioFader.h"
#include "app/audio-ui/FrameVisualisation.h"
#include "app/audio-ui/WaveformClicker.h"

#include "Features/Audio/AEModules/VKDelayedInputModule.h"
#include "app/audio/AudioRouter.h"
#include "app/audio/AudioState.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "platform/core/Defaults.h"
#include "app/shell/AppState.h"
#include "tests/app/audio-ui/support/CalibrationRun.h"
#include "tests/support/AudioSession.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Works the router's panels as a user would and reads each result back from where it should land:
// the stored defaults, the router's channel or the device itself. The suite adds one microphone to
// the session, waits for AudioState to list it, and selects it before each test so that a router
// and a channel exist. Device, session and AudioState are shared by all tests here, so a test
// starts from what the previous one left unless SetUp resets it. Results that arrive through the
// event loop are polled with spinUntil.
const QString mic = QStringLiteral("panel-mic");

class MicrophoneControls : public test::AudioSessionSuite {
protected:
    // Runs once for the suite. Trouble is recorded in readiness.failure rather than asserted, and
    // the steps build on each other: the device must exist before it can be made the default
    // source, and both are done before AudioState is set up.
    static void SetUpTestSuite()
    {
        AudioSessionSuite::SetUpTestSuite();
        if (!readiness.ready()) return;
        if (!session->addDevice(mic, QStringLiteral("Audio/Source"), QStringLiteral("Panel Mic"))) {
            readiness.failure = QStringLiteral("the stand-in microphone did not appear");
            return;
        }
        session->setDefault(QStringLiteral("default.audio.source"), mic);
        AudioState::shared().setUp();
        if (!test::spinUntil([] { return entry() != nullptr; }))
            readiness.failure = QStringLiteral("the audio state did not list the stand-in microphone");
    }

    void SetUp() override
    {
        AudioSessionSuite::SetUp();
        // Other tests here leave a delay under this key, for example 153 from the calibration.
        // Without the removal the delay field would not start at "0" in whatever order the tests
        // run.
        Defaults::standard().remove(AvailableAudioInputDevice::delayKey(mic));
        AudioState::shared().setSelectedSource(AudioSourceSelection::device(entry()));
        // The tests dereference the router and its channel straight away, so SetUp waits until
        // both exist.
        ASSERT_TRUE(test::spinUntil([] { return entry()->audioRouter() && entry()->audioRouter()->channelModule(); }))
            << "the microphone got no channel";
    }

    // Searches the current list on each call and returns null while the microphone is not listed.
    // Once the suite is ready, the tests use the result without a null check.
    static std::shared_ptr<AvailableAudioInputDevice> entry()
    {
        for (const auto& device : AudioState::shared().availableInputDevices.get())
            if (device->id() == mic) return device;
        return nullptr;
    }
};

TEST_F(MicrophoneControls, ATypedDelayIsStoredUnderTheMicrophonesKeyAndApplied)
{
    auto router = entry()->audioRouter();
    AudioDelayPanel panel(router, {});
    EXPECT_EQ(panel.field()->text(), QStringLiteral("0"));
    for (int delay : {120, -35, 0}) {
        panel.field()->setText(QString::number(delay));
        // QLineEdit does not emit editingFinished for setText, so the signal that ends typing is
        // sent by hand.
        emit panel.field()->editingFinished();
        // The fallback 999 is none of the tried delays, so a missing key fails the check even when
        // the delay is 0.
        EXPECT_EQ(Defaults::standard().intValue(AvailableAudioInputDevice::delayKey(mic), 999), delay);
        EXPECT_EQ(panel.field()->text(), QString::number(delay));
        auto channel = std::dynamic_pointer_cast<VKDelayedInputModule>(router->channelModule());
        ASSERT_TRUE(channel);
        // The channel counts in seconds and the field in milliseconds: 120 becomes 0.12 and -35
        // becomes -0.035. The tolerance only absorbs floating-point rounding.
        EXPECT_TRUE(test::spinUntil([&] { return std::abs(channel->delayTime() - delay / 1000.0) < 1e-9; }))
            << "applied " << channel->delayTime();
    }
}

TEST_F(MicrophoneControls, TheFaderMovesTheMicrophonesOwnVolumeNotTheMix)
{
    auto device = entry();
    ASSERT_TRUE(device->deviceVolume()) << "the stand-in microphone offers no input volume";
    auto router = device->audioRouter();
    const double mixVolume = router->outputVolume();
    AudioControlPanel panel(router);
    panel.show();
    AudioFader* fader = panel.fader();
    const QRect track = fader->contentsRect();
    // Aims at the middle of the track, which starts to the right of the markings.
    const int x = AudioFader::markingsWidth + AudioFader::trackAreaWidth / 2;
    const int y = track.top() + track.height() / 2;
    QTest::mouseClick(fader, Qt::LeftButton, {}, QPoint(x, y));
    // valueAt takes a position measured from the top of the track, hence the subtraction. The
    // expected volume comes from the same pixel that was clicked.
    const double wanted = AudioFader::valueAt(y - track.top(), track.height(), 1.145);
    // A volume that cannot be read counts as -1, which is too far from a wanted level of zero or
    // more to pass.
    EXPECT_TRUE(test::spinUntil([&] { return std::abs(device->deviceVolume().value_or(-1) - wanted) < 0.02; }))
        << "device volume " << device->deviceVolume().value_or(-1) << ", wanted " << wanted;
    // Compared exactly, because the router's volume must not be touched at all.
    EXPECT_EQ(router->outputVolume(), mixVolume);
    EXPECT_NEAR(fader->knobCentreY(), y - track.top(), track.height() * 0.02);
}

// The calibration's saved delay is the measured one added to the delay in effect while
// the clap was recorded, stored and applied through the microphone.
TEST_F(MicrophoneControls, SavingACalibrationAddsTheMeasuredDelayToTheStoredOneAndAppliesIt)
{
    VANTLE_SKIP_IF_MISSING(test::missingPrograms({QStringLiteral("ffmpeg")}));
    // The delay in effect during the recording. The marks below add one frame of 33 ms, so 120 +
    // 33 = 153 is what gets saved.
    entry()->setDelay(120);
    auto calculator = test::finishedCalibration(AudioSourceSelection::device(entry()));
    ASSERT_TRUE(calculator);
    // Published here so that the last check can see the calibration being ended.
    AppState::shared().delayCalculator = calculator;
    WaveformClicker clicker(calculator);
    clicker.resize(640, 480);
    clicker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&clicker));
    FrameVisualisation* strip = clicker.frameStrip();
    ASSERT_TRUE(strip);
    // The first click marks the sound and the second the picture, one bar later.
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->barRect(30).center().toPoint());
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->barRect(31).center().toPoint());
    EXPECT_EQ(clicker.result()->text(), QStringLiteral("Your video is delayed by 33ms"));
    EXPECT_EQ(clicker.saveButton()->text(), QStringLiteral("Save Delay (153ms)"));
    clicker.saveButton()->click();
    EXPECT_EQ(Defaults::standard().intValue(AvailableAudioInputDevice::delayKey(mic), 0), 153);
    auto channel = std::dynamic_pointer_cast<VKDelayedInputModule>(entry()->audioRouter()->channelModule());
    ASSERT_TRUE(channel);
    EXPECT_TRUE(test::spinUntil([&] { return std::abs(channel->delayTime() - 0.153) < 1e-9; })) << channel->delayTime();
    // The calibration is cleared some time after the click has returned, so this has to be polled.
    EXPECT_TRUE(test::spinUntil([] { return AppState::shared().delayCalculator.get() == nullptr; }));
}

} // namespace
} // namespace vantle
