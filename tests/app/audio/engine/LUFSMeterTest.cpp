#include "app/audio/engine/AEAudioBufferList.h"
#include "app/audio/engine/LUFSMeter.h"
#include "tests/support/RealTimeTrap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

namespace vantle {
namespace {

struct ListDeleter {
    void operator()(AudioBufferList* list) const { AEAudioBufferListRelease(list); }
};
using List = std::unique_ptr<AudioBufferList, ListDeleter>;

// Feeds `seconds` of a 1 kHz sine of `amplitude` in 512-frame cycles, as the render thread does.
class SineFeed {
public:
    SineFeed(std::uint32_t channels, double amplitude, std::uint32_t cycle = 512)
        : cycle_(cycle), amplitude_(amplitude), list_(AEAudioBufferListMakeWithFormat(AEAudioDescriptionMake(channels, 48000), cycle))
    {
    }
    void feed(VKLoudnessMeter& meter, double seconds)
    {
        const auto cycles = std::uint64_t(seconds * 48000 / cycle_);
        for (std::uint64_t k = 0; k < cycles; ++k) {
            for (std::uint32_t c = 0; c < list_->mNumberBuffers; ++c) {
                auto* samples = static_cast<float*>(list_->mBuffers[c].mData);
                for (std::uint32_t n = 0; n < cycle_; ++n)
                    samples[n] = float(amplitude_ * std::sin(2 * M_PI * 1000.0 * double(frame_ + n) / 48000));
            }
            frame_ += cycle_;
            meter.processBlock(list_.get(), 1, int(cycle_));
        }
    }

private:
    std::uint32_t cycle_;
    double amplitude_;
    std::uint64_t frame_ = 0;
    List list_;
};

TEST(LUFSMeterTest, AKnownSineReadsItsLoudness)
{
    struct Case {
        std::uint32_t meterChannels;
        std::uint32_t feedChannels;
        double amplitude;
        double lufs;
    } cases[] = {
        {2, 2, 0.5, -6.02},  // both channels at −6 dBFS
        {2, 2, 0.1, -20.0},
        {1, 1, 1.0, -3.01},  // a full-scale sine in one channel
        {2, 1, 0.5, -6.02},  // a mono list feeds both channels of a stereo meter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.meterChannels << "/" << c.feedChannels << " " << c.amplitude);
        LUFSMeter meter(48000, int(c.meterChannels), 512, 1);
        EXPECT_EQ(meter.momentary(), VKLoudnessMeter::silence);
        SineFeed feed(c.feedChannels, c.amplitude);
        feed.feed(meter.loudnessMeter, 1.0);
        EXPECT_NEAR(meter.momentary(), c.lufs, 0.1);
        feed.feed(meter.loudnessMeter, 3.0);
        EXPECT_NEAR(meter.shortTerm(), c.lufs, 0.1);
        EXPECT_NEAR(meter.maximumMomentary(), c.lufs, 0.1);
    }
}

TEST(LUFSMeterTest, MaximaHoldAfterTheSignalFallsAndResetForgetsThem)
{
    LUFSMeter meter(48000, 2, 512, 1);
    SineFeed loud(2, 0.5), quiet(2, 0.05);
    // Short-term loudness is refreshed once a second: over 4.5 s of each, one refresh
    // comes after three whole seconds of it.
    loud.feed(meter.loudnessMeter, 4.5);
    quiet.feed(meter.loudnessMeter, 4.5);
    EXPECT_NEAR(meter.momentary(), -26.0, 0.2);
    EXPECT_NEAR(meter.maximumMomentary(), -6.02, 0.1);
    EXPECT_NEAR(meter.maximumShortTerm(), -6.02, 0.1);

    meter.reset();
    EXPECT_EQ(meter.momentary(), VKLoudnessMeter::silence);
    EXPECT_EQ(meter.maximumShortTerm(), VKLoudnessMeter::silence);
    // The next blocks measure from scratch: no trace of the loud part.
    quiet.feed(meter.loudnessMeter, 4.5);
    EXPECT_NEAR(meter.shortTerm(), -26.0, 0.2);
    EXPECT_NEAR(meter.maximumShortTerm(), -26.0, 0.2);
}

TEST(LUFSMeterTest, LongCyclesAndResetsWhileFedFromAnotherThread)
{
    LUFSMeter meter(48000, 2, 512, 1);
    std::atomic<bool> done{false};
    std::thread render([&] {
        SineFeed feed(2, 0.5, 8192);  // longer than one measuring pass
        feed.feed(meter.loudnessMeter, 20.0);
        done = true;
    });
    float seen = VKLoudnessMeter::silence;
    int resets = 0;
    while (!done) {
        seen = std::max(seen, meter.momentary());
        if (resets < 50) {
            meter.reset();
            ++resets;
        }
        std::this_thread::yield();
    }
    render.join();
    // Whichever state the last reset left, a second more measures the tone again.
    SineFeed(2, 0.5).feed(meter.loudnessMeter, 1.0);
    EXPECT_NEAR(meter.momentary(), -6.02, 0.1);
    EXPECT_LE(seen, -5.9f);
}

TEST(LUFSMeterTest, FeedingAndTakingAResetNeitherAllocatesNorLocks)
{
    // The measuring library allocates only when a state is made; its momentary and
    // short-term measures then run on what it allocated.
    LUFSMeter meter(48000, 2, 512, 1);
    SineFeed feed(2, 0.5);
    feed.feed(meter.loudnessMeter, 0.1);  // the feed's own buffers exist before the trap
    test::RealTimeTrap trap;
    for (int round = 0; round < 3; ++round) {
        meter.reset();  // main thread: makes the next state
        test::RealTimeTrap::Scope scope(trap);
        feed.feed(meter.loudnessMeter, 1.0);
    }
    EXPECT_EQ(trap.violations(), 0) << trap.firstViolation();
    EXPECT_NEAR(meter.momentary(), -6.02, 0.1);
}

} // namespace
} // namespace vantle
