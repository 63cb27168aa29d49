// FFT convolution against a direct convolution, in one shot and in continuous blocks, and
// the transform-length rule.
#include "app/audio/engine/AEDSPFFTConvolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace vantle;

namespace {

// Reference result straight from the definition: y[n + k] gathers x[n] · h[k], giving x.size() +
// h.size() − 1 values. At least one input must hold a sample, since two empty ones would wrap the
// unsigned length.
std::vector<float> directConvolution(const std::vector<float>& x, const std::vector<float>& h)
{
    std::vector<float> y(x.size() + h.size() - 1, 0.0f);
    for (std::size_t n = 0; n < x.size(); ++n)
        for (std::size_t k = 0; k < h.size(); ++k) y[n + k] += x[n] * h[k];
    return y;
}

// The fixed seed repeats the same data on each run; callers give filter and signal different seeds
// so that they are not the same sequence.
std::vector<float> noise(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> values(count);
    for (float& v : values) v = uniform(random);
    return values;
}

} // namespace

TEST(AEDSPFFTConvolution, TransformLengths)
{
    // The smallest power of two or 3 × 2^k that holds the request, with small triples passed over:
    // 40 gives 48 = 3 × 16, while 17 gives 32 although 24 = 3 × 8 would hold it.
    const struct {
        int requested;
        int length;
    } cases[] = {{1000, 1024}, {1100, 1536}, {1024, 1024}, {40, 48}, {70, 96}, {200, 256}, {600, 768}, {17, 32}, {3, 4}};
    for (const auto& c : cases) EXPECT_EQ(AEDSPFFTConvolutionTransformLength(c.requested), c.length) << c.requested;
}

// Power-of-two and 3 × 2^k lengths (the only ones the length rule gives).
TEST(AEDSPFFTConvolution, OneShotMatchesDirectConvolution)
{
    for (int requested : {64, 96, 160, 240, 1100}) {
        AEDSPFFTConvolution* setup = AEDSPFFTConvolutionCreate(requested);
        ASSERT_NE(setup, nullptr);
        const int n = AEDSPFFTConvolutionLength(setup);
        // These sizes make the full result exactly n frames: for n = 64, 16 + 49 − 1 = 64. One
        // more frame would wrap round to the start of the circular transform.
        const std::vector<float> h = noise(std::size_t(n / 4), 1);
        const std::vector<float> x = noise(std::size_t(n - n / 4 + 1), 2);
        const std::vector<float> expected = directConvolution(x, h);
        // Ten spare values tell two counts apart: the return value has to be the convolution's
        // length, not the capacity handed in.
        std::vector<float> out(expected.size() + 10, 99.0f);
        const int written = AEDSPFFTConvolutionRun(setup, x.data(), int(x.size()), h.data(), int(h.size()), out.data(),
                                                   int(out.size()), AEDSPFFTConvolutionOperationConvolutionKeepTail);
        ASSERT_EQ(written, int(expected.size())) << n;
        for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_NEAR(out[i], expected[i], 1e-4) << n << " at " << i;
        AEDSPFFTConvolutionDestroy(setup);
    }
}

// Blocks of uneven sizes through the continuous form give the same stream as one long
// direct convolution; without keeping the tail the first filterLength − 1 frames are dropped.
TEST(AEDSPFFTConvolution, ContinuousBlocksOverlapAdd)
{
    AEDSPFFTConvolution* setup = AEDSPFFTConvolutionCreate(256);
    const std::vector<float> h = noise(31, 3);
    const std::vector<float> x = noise(3000, 4);
    const std::vector<float> expected = directConvolution(x, h);
    AEDSPFFTConvolutionPrepareContinuous(setup, h.data(), int(h.size()), AEDSPFFTConvolutionOperationConvolution);
    std::vector<float> stream;
    std::size_t offset = 0;
    int block = 1;
    while (offset < x.size()) {
        const int count = std::min<int>(block, int(x.size() - offset));
        std::vector<float> out(static_cast<std::size_t>(count));
        // Early blocks can yield fewer frames than they take, because 31 − 1 = 30 are dropped at
        // the start; only the frames reported as written join the stream.
        const int written = AEDSPFFTConvolutionRunContinuous(setup, x.data() + offset, count, out.data(), count);
        stream.insert(stream.end(), out.begin(), out.begin() + written);
        offset += std::size_t(count);
        // Gives 1, 4, 13, 40, 121, 364, 93, 280 and so on: blocks shorter than the 31-tap filter
        // as well as blocks longer than the 256-frame transform.
        block = block * 3 % 500 + 1;
    }
    ASSERT_EQ(stream.size(), x.size() - (h.size() - 1));
    for (std::size_t i = 0; i < stream.size(); ++i) ASSERT_NEAR(stream[i], expected[i + h.size() - 1], 1e-4) << i;
    AEDSPFFTConvolutionDestroy(setup);
}

TEST(AEDSPFFTConvolution, CorrelationUsesTheFilterReversed)
{
    AEDSPFFTConvolution* setup = AEDSPFFTConvolutionCreate(64);
    const std::vector<float> h = {1, 2, 3};
    const std::vector<float> x = noise(40, 5);
    std::vector<float> out(40);
    const int written = AEDSPFFTConvolutionRun(setup, x.data(), int(x.size()), h.data(), 3, out.data(), int(out.size()),
                                               AEDSPFFTConvolutionOperationCorrelation);
    ASSERT_EQ(written, 40);
    // The last two outputs would need input past the end and are left unchecked. Adding 2 to n
    // avoids an unsigned subtraction.
    for (std::size_t n = 0; n + 2 < x.size(); ++n)
        ASSERT_NEAR(out[n], x[n] * 1 + x[n + 1] * 2 + x[n + 2] * 3, 1e-5) << n;
    AEDSPFFTConvolutionDestroy(setup);
}
