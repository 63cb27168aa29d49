// The pull-mode converter: exact output counts over many cycles of random sizes, input
// consumed in proportion to the rates, the tone's pitch kept, the short-input path, and
// no allocation or lock while converting.
#include "app/audio/engine/AESampleRateConverter.h"

#include "tests/app/audio/engine/EngineTestBuffers.h"
#include "tests/support/RealTimeTrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace vantle {
namespace {

using test::TestBufferList;

// A sine source at `rate` that can be told to run dry after `limit` frames.
struct ToneInput {
    double step;
    double phase = 0;
    std::uint64_t delivered = 0;
    std::uint64_t limit = UINT64_MAX;
    std::uint32_t calls = 0;

    ToneInput(double hz, double rate) : step(2 * M_PI * hz / rate) {}

    static std::uint32_t pull(void* context, AudioBufferList* input, std::uint32_t frames)
    {
        auto* self = static_cast<ToneInput*>(context);
        ++self->calls;
        if (self->delivered + frames > self->limit) return 0;
        for (std::uint32_t f = 0; f < frames; ++f) {
            const float value = 0.5f * float(std::sin(self->phase));
            self->phase += self->step;
            for (std::uint32_t b = 0; b < input->mNumberBuffers; ++b) static_cast<float*>(input->mBuffers[b].mData)[f] = value;
        }
        self->delivered += frames;
        return frames;
    }
};

int crossings(const std::vector<float>& samples, std::size_t from)
{
    int count = 0;
    for (std::size_t i = from + 1; i < samples.size(); ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0)) ++count;
    return count;
}

struct RateCase {
    double from, to;
};

class AESampleRateConverterRates : public ::testing::TestWithParam<RateCase> {};

TEST_P(AESampleRateConverterRates, ManyCyclesOfRandomSizesGiveExactCountsAndKeepThePitch)
{
    const RateCase rates = GetParam();
    AESampleRateConverter converter;
    ASSERT_TRUE(converter.configure(rates.from, rates.to, 2));
    ToneInput input(1000, rates.from);
    converter.setInput(&ToneInput::pull, &input);

    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> sizes(1, 4096);
    TestBufferList cycle(2, 4096);
    std::vector<float> heard;
    std::uint64_t produced = 0;
    test::RealTimeTrap trap;
    for (int i = 0; i < 10000; ++i) {
        const std::uint32_t frames = sizes(random);
        cycle.channel(0).assign(4096, 9.0f);
        OSStatus status;
        {
            test::RealTimeTrap::Scope scope(trap);
            status = converter.convert(cycle.list(), frames);
        }
        ASSERT_EQ(status, 0) << i;
        // Exactly `frames` frames written: the marker just past them is untouched.
        if (frames < 4096) {
            ASSERT_EQ(cycle.at(0, frames), 9.0f) << i;
        }
        ASSERT_NE(cycle.at(0, frames - 1), 9.0f) << i;
        produced += frames;
        if (heard.size() < std::size_t(rates.to) * 3) {
            heard.insert(heard.end(), cycle.channel(1).begin(), cycle.channel(1).begin() + frames);
        }
    }
    EXPECT_EQ(trap.violations(), 0) << trap.firstViolation();
    // What went in matches what came out at the ratio, up to the filter's look-ahead.
    const double expectedInput = double(produced) * rates.from / rates.to;
    EXPECT_NEAR(double(input.delivered), expectedInput, 8192);
    // One second after the start: a 1 kHz tone is 2000 crossings per second at any rate.
    heard.resize(std::size_t(rates.to) * 2);
    EXPECT_NEAR(crossings(heard, std::size_t(rates.to)), 2000, 4);
}

INSTANTIATE_TEST_SUITE_P(Rates, AESampleRateConverterRates,
                         ::testing::Values(RateCase{44100, 48000}, RateCase{48000, 44100}, RateCase{48000, 48000},
                                           RateCase{96000, 48000}));

TEST(AESampleRateConverter, InputThatRunsShortEndsTheConversionWithSilence)
{
    AESampleRateConverter converter;
    ASSERT_TRUE(converter.configure(44100, 48000, 2));
    ToneInput input(1000, 44100);
    converter.setInput(&ToneInput::pull, &input);
    TestBufferList cycle(2, 4096);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(converter.convert(cycle.list(), 512), 0);

    input.limit = input.delivered;  // the source is dry from here on
    const std::uint64_t before = input.delivered;
    cycle.channel(0).assign(4096, 9.0f);
    cycle.channel(1).assign(4096, 9.0f);
    EXPECT_EQ(converter.convert(cycle.list(), 4096), AESampleRateConverter::inputShortStatus);
    EXPECT_EQ(input.delivered, before);
    // The tail of what it still held, then silence to the end: nothing left unwritten.
    for (std::uint32_t c = 0; c < 2; ++c) {
        EXPECT_NE(cycle.at(c, 0), 0.0f);
        EXPECT_EQ(cycle.at(c, 4095), 0.0f);
        for (float sample : cycle.channel(c)) ASSERT_NE(sample, 9.0f);
    }
    // Once the source delivers again, conversion carries on from a fresh start.
    input.limit = UINT64_MAX;
    EXPECT_EQ(converter.convert(cycle.list(), 512), 0);
    EXPECT_GT(input.delivered, before);
}

TEST(AESampleRateConverter, RefusesWhatItCannotConvertAndStaysSilentUnconfigured)
{
    struct Case {
        double from, to;
        std::uint32_t channels;
    } refused[] = {{0, 48000, 2}, {48000, 0, 2}, {48000, 44100, 0}, {1000, 384000, 2}, {std::nan(""), 48000, 2}};
    for (const Case& c : refused) {
        AESampleRateConverter converter;
        EXPECT_FALSE(converter.configure(c.from, c.to, c.channels)) << c.from << " " << c.to << " " << c.channels;
        TestBufferList cycle(2, 64, 9.0f);
        EXPECT_EQ(converter.convert(cycle.list(), 64), AESampleRateConverter::inputShortStatus);
        EXPECT_EQ(cycle.at(0, 0), 0.0f);
        EXPECT_EQ(cycle.at(1, 63), 0.0f);
    }
}

TEST(AESampleRateConverter, ExtraOutputBuffersGetSilenceAndLongRequestsAreServedInSlices)
{
    AESampleRateConverter converter;
    ASSERT_TRUE(converter.configure(48000, 44100, 1, 1024));
    ToneInput input(440, 48000);
    converter.setInput(&ToneInput::pull, &input);
    TestBufferList cycle(2, 5000, 9.0f);
    EXPECT_EQ(converter.convert(cycle.list(), 5000), 0);
    EXPECT_NE(cycle.at(0, 4999), 9.0f);
    for (float sample : cycle.channel(1)) ASSERT_EQ(sample, 0.0f);
}

} // namespace
} // namespace vantle
