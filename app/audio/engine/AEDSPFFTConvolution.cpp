// Overlap-add convolution through a mixed-radix complex FFT of our own (radices 4, 2, 3
// and 5 cover every transform length this setup chooses). All memory is taken at creation.
#include "app/audio/engine/AEDSPFFTConvolution.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <new>
#include <vector>

namespace vantle {

namespace {

using Complex = std::complex<float>;

bool isPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

// Radix and remaining length pairs, largest radices first: 4s, then 2, 3, 5.
std::vector<int> factorise(int n)
{
    // 12 gives {4, 3, 3, 1}: radix 4 leaves 3, then radix 3 leaves 1. A length of 1 gives an empty
    // list, which AEDSPFFTConvolutionCreate replaces.
    std::vector<int> factors;
    for (int radix : {4, 2, 3, 5}) {
        while (n % radix == 0 && n > 1) {
            n /= radix;
            factors.push_back(radix);
            factors.push_back(n);
        }
    }
    return factors;
}

// Decimation in time: splits `input` (read with `stride`) into `radix` interleaved
// sub-sequences, transforms each, and combines them with the twiddles.
void transform(Complex* output, const Complex* input, int stride, const int* factors, const Complex* twiddles,
               int length)
{
    // `m` is the length of each sub-transform. Input and output must not overlap, because the
    // input is still being read while results are written.
    const int radix = factors[0];
    const int m = factors[1];
    if (m == 1) {
        for (int k = 0; k < radix; ++k) output[k] = input[k * stride];
    } else {
        // Sub-sequence k starts k strides in and takes every radix-th element from there; its m
        // results fill their own section of the output.
        for (int k = 0; k < radix; ++k) transform(output + k * m, input + k * stride, stride * radix, factors + 2, twiddles, length);
    }
    // Holds one value per sub-transform, enough for the largest radix, 5. The copy is needed
    // because the sums overwrite the places they are read from.
    Complex scratch[5];
    const int twiddleStride = stride;
    for (int u = 0; u < m; ++u) {
        for (int q = 0; q < radix; ++q) scratch[q] = output[u + q * m];
        for (int q1 = 0; q1 < radix; ++q1) {
            const int k = u + q1 * m;
            Complex sum = scratch[0];
            for (int q = 1; q < radix; ++q) {
                // The table covers one full turn of the whole length, while this level spans only
                // length / stride, so the index is multiplied by the stride. At length 8 the inner
                // radix-2 level has stride 4, and k = 1, q = 1 picks entry 4, which is −1. The
                // modulo wraps further turns back into the table.
                const long index = (long(k) * twiddleStride * q) % length;
                sum += scratch[q] * twiddles[index];
            }
            output[k] = sum;
        }
    }
}

} // namespace

struct AEDSPFFTConvolution {
    int length = 0;
    std::vector<int> factors;
    std::vector<Complex> twiddles;
    std::vector<Complex> filterSpectrum;
    std::vector<Complex> work;
    std::vector<Complex> spectrum;
    std::vector<float> overlap;  // the tail of the previous blocks, filterLength − 1 frames
    // Stays 0 until a filter is prepared, and RunContinuous produces nothing until then.
    int filterLength = 0;
    int operation = 0;
    int toSkip = 0;  // frames still to drop at the start of the output

    void forward(const Complex* in, Complex* out) const { transform(out, in, 1, factors.data(), twiddles.data(), length); }
    // Inverse through the forward transform of the conjugate; the 1/N scale is left to the caller.
    void inverse(Complex* in, Complex* out) const
    {
        // Overwrites `in` with its conjugate, so the caller loses the spectrum; `in` and `out`
        // must be different buffers.
        for (int i = 0; i < length; ++i) in[i] = std::conj(in[i]);
        forward(in, out);
        for (int i = 0; i < length; ++i) out[i] = std::conj(out[i]);
    }
};

int AEDSPFFTConvolutionTransformLength(int n)
{
    if (n <= 1) return 1;
    if (isPowerOfTwo(n)) return n;
    int p = 1;
    while (p < n) p <<= 1;
    // For n = 40 the power of two is 64, but 3 × 16 = 48 is enough and is returned. For n = 60 the
    // candidate 3 × 32 = 96 exceeds 64, so 64 is. Factors with a shift below 4 are passed over, so
    // 20 becomes 32.
    for (int f : {3, 5, 15}) {
        const int k = int(std::ceil(std::log2(double(n) / f)));
        if (k < 4) continue;
        const long candidate = long(f) << k;
        if (candidate > p) return p;
        if (candidate >= n) return int(candidate);
    }
    return p;
}

AEDSPFFTConvolution* AEDSPFFTConvolutionCreate(int length)
{
    if (length <= 0) return nullptr;
    auto* setup = new (std::nothrow) AEDSPFFTConvolution;
    if (!setup) return nullptr;
    const int n = AEDSPFFTConvolutionTransformLength(length);
    setup->length = n;
    setup->factors = factorise(n);
    // A single radix-1 stage makes the length-1 transform a plain copy.
    if (setup->factors.empty()) setup->factors = {1, 1};
    setup->twiddles.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) setup->twiddles[std::size_t(i)] = std::polar(1.0f, float(-2.0 * M_PI * i / n));
    setup->filterSpectrum.assign(std::size_t(n), Complex{});
    setup->work.assign(std::size_t(n), Complex{});
    setup->spectrum.assign(std::size_t(n), Complex{});
    // As long as the transform, not just the tail, because RunContinuous adds up the whole current
    // block in it.
    setup->overlap.assign(std::size_t(n), 0.0f);
    return setup;
}

void AEDSPFFTConvolutionDestroy(AEDSPFFTConvolution* setup)
{
    delete setup;
}

int AEDSPFFTConvolutionLength(const AEDSPFFTConvolution* setup)
{
    return setup ? setup->length : 0;
}

void AEDSPFFTConvolutionPrepareContinuous(AEDSPFFTConvolution* setup, const float* filter, int filterLength,
                                          int operation)
{
    // The filter must be shorter than the transform, which leaves RunContinuous at least two new
    // frames per block. A refused filter leaves the previous one in force.
    if (!setup || filterLength <= 0 || filterLength >= setup->length) return;
    setup->filterLength = filterLength;
    setup->operation = operation;
    // Correlation is convolution with the filter reversed, so only the loading order differs.
    const bool correlation = operation & AEDSPFFTConvolutionOperationCorrelation;
    std::fill(setup->work.begin(), setup->work.end(), Complex{});
    for (int i = 0; i < filterLength; ++i)
        setup->work[std::size_t(i)] = correlation ? filter[filterLength - 1 - i] : filter[i];
    setup->forward(setup->work.data(), setup->filterSpectrum.data());
    // Comes last because the number of frames to skip follows from the filter length and operation
    // set above.
    AEDSPFFTConvolutionClearOverlap(setup);
}

void AEDSPFFTConvolutionClearOverlap(AEDSPFFTConvolution* setup)
{
    if (!setup) return;
    std::fill(setup->overlap.begin(), setup->overlap.end(), 0.0f);
    // Without the keep-tail flag the first filterLength − 1 frames, where the filter reaches back
    // before the input, are dropped.
    setup->toSkip = (setup->operation & AEDSPFFTConvolutionOperationConvolutionKeepTail) ? 0 : setup->filterLength - 1;
}

namespace {

// Writes `count` frames of `source`, dropping those still to be skipped.
int emit(AEDSPFFTConvolution* setup, const float* source, int count, float* output, int written, int outputLength)
{
    // The skip can stretch over several calls: with 4 frames to drop, a block of 3 writes nothing
    // and leaves 1 for the next. Frames that do not fit in the output are lost, not held back.
    const int skip = std::min(setup->toSkip, count);
    setup->toSkip -= skip;
    const int available = std::min(count - skip, outputLength - written);
    if (available > 0) std::memcpy(output + written, source + skip, std::size_t(available) * sizeof(float));
    return written + std::max(available, 0);
}

} // namespace

int AEDSPFFTConvolutionRunContinuous(AEDSPFFTConvolution* setup, const float* input, int inputLength, float* output,
                                     int outputLength)
{
    if (!setup || setup->filterLength <= 0 || inputLength <= 0) return 0;
    const int n = setup->length;
    const int tail = setup->filterLength - 1;
    // A block and its tail fill the transform exactly, so the circular result does not wrap:
    // length 64 with a filter of 17 gives a tail of 16 and blocks of 48.
    const int block = n - tail;
    const float scale = 1.0f / float(n);
    int written = 0;
    float* result = setup->overlap.data();
    for (int offset = 0; offset < inputLength; offset += block) {
        const int count = std::min(block, inputLength - offset);
        for (int i = 0; i < n; ++i) setup->work[std::size_t(i)] = i < count ? Complex(input[offset + i], 0.0f) : Complex{};
        setup->forward(setup->work.data(), setup->spectrum.data());
        for (int i = 0; i < n; ++i) setup->spectrum[std::size_t(i)] *= setup->filterSpectrum[std::size_t(i)];
        setup->inverse(setup->spectrum.data(), setup->work.data());
        // Overlap-add: this block's first frames complete the previous tail.
        for (int i = 0; i < count + tail; ++i) result[i] += setup->work[std::size_t(i)].real() * scale;
        // Only the first `count` frames are complete; the tail behind them still lacks the next
        // block's share.
        written = emit(setup, result, count, output, written, outputLength);
        std::memmove(result, result + count, std::size_t(tail) * sizeof(float));
        // The next block is added onto this buffer, so everything behind the carried tail has to
        // be zero.
        std::fill(result + tail, result + n, 0.0f);
    }
    return written;
}

// Given enough room, 100 input frames and a filter of 5 give 104 frames with the keep-tail flag
// and 100 without. A null filter reuses the prepared one together with its operation, and the
// `operation` argument is then ignored.
int AEDSPFFTConvolutionRun(AEDSPFFTConvolution* setup, const float* input, int inputLength, const float* filter,
                           int filterLength, float* output, int outputLength, int operation)
{
    if (!setup) return 0;
    if (filter) AEDSPFFTConvolutionPrepareContinuous(setup, filter, filterLength, operation);
    // Drops the tail of any earlier run and restores the skip count, also when no new filter was
    // prepared.
    AEDSPFFTConvolutionClearOverlap(setup);
    int written = AEDSPFFTConvolutionRunContinuous(setup, input, inputLength, output, outputLength);
    // The tail of the last block belongs to a one-shot result.
    written = emit(setup, setup->overlap.data(), setup->filterLength - 1, output, written, outputLength);
    AEDSPFFTConvolutionClearOverlap(setup);
    return written;
}

} // namespace vantle
