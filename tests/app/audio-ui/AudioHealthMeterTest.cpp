// The health meter's dots and numbers at the counter values that matter, and its hosts
// (the control panel's full form, the compact meter's dots) showing it only while the
// setting is on and the router has a channel.
#include "app/audio-ui/AudioControlPanel.h"
#include "app/audio-ui/AudioHealthMeter.h"
#include "app/audio-ui/AudioMeter.h"
#include "app/audio-ui/LoudnessColors.h"
#include "app/audio-ui/MeterRefresh.h"

#include "Features/Audio/AEModules/VKMixableChannelModule.h"
#include "app/audio/AudioPlaceholderSource.h"
#include "app/audio/FakeRouter.h"
#include "app/audio/engine/AERenderer.h"
#include "app/shell/Settings.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace vantle {
namespace {

// A channel whose drift counters the test sets, as a microphone's input unit would.
class CountingChannel : public VKMixableChannelModule {
public:
    // The renderer is kept by the caller; the fixture owns it as a member, so it is built before a
    // test body makes a channel and destroyed after the body's locals are gone.
    explicit CountingChannel(AERenderer* renderer) : VKMixableChannelModule(renderer) {}
    // Each counter is loaded by itself with relaxed order, so a reader on another thread may see
    // one of the two already changed and the other not yet.
    std::uint32_t lowWatermark() const override { return low.load(std::memory_order_relaxed); }
    std::uint32_t lowWatermarkSampleCount() const override { return count.load(std::memory_order_relaxed); }
    // Public, so that a test assigns to them directly. Both start at 0, the value that draws a
    // green dot.
    std::atomic<std::uint32_t> low{0}, count{0};
};

class AudioHealthMeterTest : public ::testing::Test {
protected:
    // Settings::shared() is one object for the whole process, so the flag is put off on both sides
    // of a test. A test that stops at a failed ASSERT while the flag is on would otherwise pass it
    // on to the next one.
    void SetUp() override { Settings::shared().showAudioHealthMeters.set(false); }
    void TearDown() override { Settings::shared().showAudioHealthMeters.set(false); }

    // A null channel is allowed and gives a router without one, which the host test needs for its
    // negative case.
    std::shared_ptr<FakeRouter> router(std::shared_ptr<VKMixableChannelModule> channel)
    {
        auto pad = std::make_shared<const AudioPlaceholderSource>(
            AudioPlaceholderSource{QStringLiteral("health"), QStringLiteral("Health"), {}, {}});
        return std::make_shared<FakeRouter>(std::nullopt, AudioSourceSelection::placeholder(pad), false,
                                            std::move(channel), 1.0, false);
    }

    AERenderer renderer;
};

TEST_F(AudioHealthMeterTest, ZeroIsGreenAnyOtherCountIsOrangeAndNumbersAreUnsigned)
{
    // The two large values show that the count is never taken as signed: read as a signed 32-bit
    // number, 2147483648 would print as -2147483648 and 4294967295 as -1.
    struct Case {
        std::uint32_t value;
        QColor color;
        const char* text;
    } cases[] = {
        {0, LoudnessColors::green(), "0"},
        {1, LoudnessColors::orange(), "1"},
        {300, LoudnessColors::orange(), "300"},
        {2147483648u, LoudnessColors::orange(), "2147483648"},
        {4294967295u, LoudnessColors::orange(), "4294967295"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AudioHealthMeter::dotColor(c.value), c.color) << c.value;
        EXPECT_EQ(AudioHealthMeter::counterText(c.value), QString::fromLatin1(c.text));
    }
}

TEST_F(AudioHealthMeterTest, EachTickReadsTheChannelsCountersAgain)
{
    auto channel = std::make_shared<CountingChannel>(&renderer);
    auto fake = router(channel);
    // Both forms watch the same channel, so one write to its counters has to show in both.
    AudioHealthMeter full(fake, channel, false);
    AudioHealthMeter compact(fake, channel, true);
    full.resize(full.sizeHint());
    compact.resize(compact.sizeHint());
    EXPECT_EQ(full.refresh().timer().interval(), 500);
    // The full form leaves room for the longest number; the compact one is two dots.
    EXPECT_GE(full.sizeHint().width(), full.fontMetrics().horizontalAdvance(QStringLiteral("4294967295")));
    // Two dots, one above the other: 6 + 2 + 6 = 14 pixels high, with centres at y = 3 and y = 11,
    // where dotAt samples them.
    EXPECT_EQ(compact.sizeHint(), QSize(6, 14));

    full.show();
    compact.show();
    ASSERT_TRUE(test::spinUntil([&] { return full.isVisible() && compact.isVisible(); }));
    EXPECT_TRUE(full.refresh().timer().isActive());
    channel->low = 300;
    channel->count = 12000;
    // Ticking by hand spares the test the 500 ms wait. What was drawn is then polled, because the
    // repaint comes on a later turn of the event loop.
    full.refresh().tick();
    compact.refresh().tick();
    ASSERT_TRUE(test::spinUntil([&] { return full.drawn().lowWatermark == 300 && compact.drawn().lowWatermark == 300; }));
    EXPECT_EQ(full.drawn().lowWatermarkSampleCount, 12000u);

    // The dots as drawn: orange while counted, green again at 0.
    auto dotAt = [](AudioHealthMeter& meter, int row) {
        // grab() paints the widget there and then, so the checks after the counters go back to 0
        // need neither a tick nor an event turn.
        const QImage picture = meter.grab().toImage();
        // The grabbed image is in device pixels while the positions below are in widget units. At
        // a ratio of 2 the compact meter's second dot, at (3, 11), is read at (6, 22).
        const qreal ratio = picture.devicePixelRatio();
        // In the full form a row is as high as the font plus a 6 pixel gap, and the dot sits at
        // half the font's height. With a font 16 high the rows are read at y = 8 and y = 30.
        const int y = meter.compact() ? 3 + row * 8 : (meter.fontMetrics().height() / 2) + row * (meter.fontMetrics().height() + 6);
        return QColor(picture.pixel(int(3 * ratio), int(y * ratio)));
    };
    EXPECT_EQ(dotAt(compact, 0), LoudnessColors::orange());
    EXPECT_EQ(dotAt(full, 1), LoudnessColors::orange());
    channel->low = 0;
    channel->count = 0;
    EXPECT_EQ(dotAt(compact, 0), LoudnessColors::green());
    EXPECT_EQ(dotAt(compact, 1), LoudnessColors::green());
    EXPECT_EQ(dotAt(full, 0), LoudnessColors::green());
}

TEST_F(AudioHealthMeterTest, HostsShowItOnlyWhileTheSettingIsOnAndTheRouterHasAChannel)
{
    auto channel = std::make_shared<CountingChannel>(&renderer);
    auto withChannel = router(channel);
    auto withoutChannel = router(nullptr);

    // The hosts are built while the setting is off and kept to the end, so the test covers them
    // adding and removing the meter while alive, not just their state at construction.
    AudioControlPanel panel(withChannel);
    AudioControlPanel bare(withoutChannel);
    AudioMeter inlineMeter(withChannel);
    EXPECT_EQ(panel.healthMeter(), nullptr) << "off by default";
    EXPECT_EQ(inlineMeter.healthMeter(), nullptr);

    Settings::shared().showAudioHealthMeters.set(true);
    test::spinEvents();
    ASSERT_NE(panel.healthMeter(), nullptr);
    EXPECT_FALSE(panel.healthMeter()->compact());
    EXPECT_EQ(panel.healthMeter()->channelModule(), channel);
    ASSERT_NE(inlineMeter.healthMeter(), nullptr);
    EXPECT_TRUE(inlineMeter.healthMeter()->compact());
    EXPECT_EQ(bare.healthMeter(), nullptr) << "a router without a channel never shows it";
    // The setting is on at this point, so the missing channel alone makes this false.
    EXPECT_FALSE(AudioHealthMeter::shown(Settings::shared(), *withoutChannel));

    // Now the channel stays and the setting goes. Pointers taken from healthMeter() earlier must
    // not be used after this, since the hosts give up their meters.
    Settings::shared().showAudioHealthMeters.set(false);
    test::spinEvents();
    EXPECT_EQ(panel.healthMeter(), nullptr);
    EXPECT_EQ(inlineMeter.healthMeter(), nullptr);
}

} // namespace
} // namespace vantle
