#include "app/render/ChromaKeyMatte.h"

#include "app/render/HalfSizeFrame.h"
#include "app/render/VectorClones.h"
#include "platform/core/ParallelWork.h"

#include <algorithm>
#include <cmath>

namespace vantle {

namespace {

// Where a linear sample at texel-space position `x` (texel centres at whole numbers)
// reads along one axis of `extent` texels: the two clamped texels and the weight of the
// second.
struct Taps {
    int first = 0;
    int second = 0;
    float weight = 0;
};

Taps taps(float x, int extent)
{
    const float base = std::floor(x);
    const int i = int(base);
    return {std::clamp(i, 0, extent - 1), std::clamp(i + 1, 0, extent - 1), x - base};
}

// The loops below are written so the compiler can work several texels at once: no
// branches (min and max rather than clamp) and one build per vector width.

inline float clamp01(float value)
{
    return std::min(std::max(value, 0.0f), 1.0f);
}

// A value in [0, 1] as an 8-bit channel stores it (rounded to the nearest step).
inline float unorm8(float value)
{
    return float(int(clamp01(value) * 255.0f + 0.5f));
}

// The chroma distance from the key of an unpremultiplied colour (0 to 255 each), as an
// 8-bit value.
inline float distance8(float r, float g, float b, float keyCb, float keyCr)
{
    const float scale = 1.0f / 255.0f;
    const float cb = (-0.100644f * r - 0.338572f * g + 0.439216f * b) * scale + (0.501961f - keyCb);
    const float cr = (0.439216f * r - 0.398942f * g - 0.040274f * b) * scale + (0.501961f - keyCr);
    return unorm8(std::sqrt(cb * cb + cr * cr));
}

float divisor(float value)
{
    return std::max(value, 1e-6f);
}

// Rows shared out over the helpers, sixteen at a time.
template <typename Row>
void forEachRow(int rows, const Row& row)
{
    parallel::forEachIndex(std::size_t(rows), [&](std::size_t y) { row(int(y)); }, 16);
}

// The chroma distances of one matte row: the picture sampled between two of its rows
// (`top`, `bottom`, weight `below` of the bottom) at each column's taps. Distances
// (0 to 255, as stored in 8 bits) go to `out`.
VANTLE_VECTOR_CLONES
void distanceRow(const std::uint8_t* __restrict top, const std::uint8_t* __restrict bottom, float below,
                 const Taps* __restrict columns, int count, float keyCb, float keyCr, float* __restrict out)
{
    for (int x = 0; x < count; ++x) {
        const int left = 4 * columns[x].first;
        const int right = 4 * columns[x].second;
        const float across = columns[x].weight;
        float c[4];
        for (int k = 0; k < 4; ++k) {
            const float upper = float(top[left + k]) + float(top[right + k] - top[left + k]) * across;
            const float lower = float(bottom[left + k]) + float(bottom[right + k] - bottom[left + k]) * across;
            c[k] = upper + (lower - upper) * below;
        }
        // B, G, R, A, premultiplied: unpremultiplied to 0..255. A transparent texel
        // counts as black.
        const float unpremultiply = (c[3] > 0 ? 255.0f : 0.0f) / std::max(c[3], 1e-6f);
        out[x] = distance8(std::max(c[2] * unpremultiply, 0.0f), std::max(c[1] * unpremultiply, 0.0f),
                           std::max(c[0] * unpremultiply, 0.0f), keyCb, keyCr);
    }
}

// The same for a matte of exactly half the picture's size, where each texel's sample is
// the mean of the 2 x 2 picture texels under it. With `halved`, the rounded means go there
// too (four bytes a texel).
template <bool Halving>
inline void halfDistanceTexels(const std::uint8_t* __restrict top, const std::uint8_t* __restrict bottom, int count,
                               float keyCb, float keyCr, float* __restrict out, std::uint8_t* __restrict halved)
{
    for (int x = 0; x < count; ++x) {
        const std::uint8_t* a = top + 8 * x;
        const std::uint8_t* b = bottom + 8 * x;
        const int sums[4] = {a[0] + a[4] + b[0] + b[4], a[1] + a[5] + b[1] + b[5], a[2] + a[6] + b[2] + b[6],
                             a[3] + a[7] + b[3] + b[7]};
        if constexpr (Halving)
            for (int k = 0; k < 4; ++k) halved[4 * x + k] = HalfSizeFrame::mean(unsigned(sums[k]));
        const float alpha = float(sums[3]);
        const float unpremultiply = (alpha > 0 ? 255.0f : 0.0f) / std::max(alpha, 1.0f);
        out[x] = distance8(float(sums[2]) * unpremultiply, float(sums[1]) * unpremultiply,
                           float(sums[0]) * unpremultiply, keyCb, keyCr);
    }
}

VANTLE_VECTOR_CLONES
void halfDistanceRow(const std::uint8_t* __restrict top, const std::uint8_t* __restrict bottom, int count,
                     float keyCb, float keyCr, float* __restrict out)
{
    halfDistanceTexels<false>(top, bottom, count, keyCb, keyCr, out, nullptr);
}

VANTLE_VECTOR_CLONES
void halvingDistanceRow(const std::uint8_t* __restrict top, const std::uint8_t* __restrict bottom, int count,
                        float keyCb, float keyCr, float* __restrict out, std::uint8_t* __restrict halved)
{
    halfDistanceTexels<true>(top, bottom, count, keyCb, keyCr, out, halved);
}

// One of the filter's four outer taps: a linear sample at a fixed offset from each texel,
// read from the bordered distances as the weights of four texels around `offset`.
struct OuterTap {
    std::ptrdiff_t offset = 0;   // of the upper left of the four, from the texel itself
    float weights[4] = {};       // upper left, upper right, lower left, lower right
};

OuterTap outerTap(float dx, float dy, std::ptrdiff_t stride)
{
    const float left = std::floor(dx);
    const float up = std::floor(dy);
    const float fx = dx - left;
    const float fy = dy - up;
    OuterTap tap;
    tap.offset = std::ptrdiff_t(up) * stride + std::ptrdiff_t(left);
    tap.weights[0] = (1 - fx) * (1 - fy);
    tap.weights[1] = fx * (1 - fy);
    tap.weights[2] = (1 - fx) * fy;
    tap.weights[3] = fx * fy;
    return tap;
}

// The matte of one row: centre plus twice the four outer taps, over nine, then the
// masks (key alpha factor, spill), interleaved as two bytes per texel.
VANTLE_VECTOR_CLONES
void matteRow(const float* __restrict centre, std::ptrdiff_t stride, const OuterTap* taps, int count,
              float similarity, float smoothness, float spill, std::uint8_t* __restrict out)
{
    const float inverseSmoothness = 1.0f / smoothness;
    const float inverseSpill = 1.0f / spill;
    for (int x = 0; x < count; ++x) {
        float neighbours = 0;
        for (int t = 0; t < 4; ++t) {
            const float* p = centre + x + taps[t].offset;
            neighbours += taps[t].weights[0] * p[0] + taps[t].weights[1] * p[1] + taps[t].weights[2] * p[stride] +
                          taps[t].weights[3] * p[stride + 1];
        }
        const float base = (centre[x] + 2.0f * neighbours) * (1.0f / (9.0f * 255.0f)) - similarity;
        const float full = clamp01(base * inverseSmoothness);
        const float spillValue = clamp01(base * inverseSpill);
        out[2 * x] = std::uint8_t(unorm8(full * std::sqrt(full)));
        out[2 * x + 1] = std::uint8_t(unorm8(spillValue * std::sqrt(spillValue)));
    }
}

} // namespace

const std::vector<std::uint8_t>& ChromaKeyMatte::make(const std::uint8_t* pixels, int width, int height,
                                                      int bytesPerRow, QSize size,
                                                      const ChromaKeyFilter::Parameters& parameters,
                                                      std::uint8_t* halved)
{
    const int mw = std::max(1, size.width());
    const int mh = std::max(1, size.height());

    // The outer taps sit at these offsets, in matte texels (half a tap spacing off the
    // axes); the border must hold the four texels around each.
    const float sx = parameters.pixelSize.x() * float(mw);
    const float sy = parameters.pixelSize.y() * float(mh);
    float offsets[4][2] = {{-sx, -sy * 0.5f}, {sx, sy * 0.5f}, {-sx * 0.5f, sy}, {sx * 0.5f, -sy}};
    float reach = 0;
    for (const auto& offset : offsets) reach = std::max({reach, std::abs(offset[0]), std::abs(offset[1])});
    // A spacing beyond the picture itself only ever reads its edge texels.
    border_ = std::min(int(std::ceil(reach)) + 1, std::max(mw, mh) + 1);
    for (auto& offset : offsets)
        for (float& o : offset) o = std::clamp(o, -float(border_ - 1), float(border_ - 1));
    const int stride = mw + 2 * border_;
    distances_.resize(std::size_t(stride) * (mh + 2 * border_));
    matte_.resize(std::size_t(mw) * mh * 2);
    auto distanceAt = [&](int x, int y) { return distances_.data() + std::size_t(y + border_) * stride + border_ + x; };

    // Step (1): the chroma distance of the picture sampled at each matte texel's centre,
    // then the border repeating the edges.
    const bool half = width == 2 * mw && height == 2 * mh;
    std::vector<Taps> columns(half ? 0 : mw);
    for (int x = 0; x < int(columns.size()); ++x) columns[x] = taps((x + 0.5f) * float(width) / float(mw) - 0.5f, width);
    const float keyCb = parameters.chromaKey.x();
    const float keyCr = parameters.chromaKey.y();
    forEachRow(mh, [&](int y) {
        const Taps row = taps((y + 0.5f) * float(height) / float(mh) - 0.5f, height);
        float* out = distanceAt(0, y);
        const std::uint8_t* top = pixels + std::size_t(row.first) * bytesPerRow;
        const std::uint8_t* bottom = pixels + std::size_t(row.second) * bytesPerRow;
        if (half && halved)
            halvingDistanceRow(top, bottom, mw, keyCb, keyCr, out, halved + std::size_t(y) * mw * 4);
        else if (half)
            halfDistanceRow(top, bottom, mw, keyCb, keyCr, out);
        else
            distanceRow(top, bottom, row.weight, columns.data(), mw, keyCb, keyCr, out);
        std::fill(out - border_, out, out[0]);
        std::fill(out + mw, out + mw + border_, out[mw - 1]);
    });
    for (int b = 1; b <= border_; ++b) {
        std::copy_n(distanceAt(-border_, 0), stride, distanceAt(-border_, -b));
        std::copy_n(distanceAt(-border_, mh - 1), stride, distanceAt(-border_, mh - 1 + b));
    }

    // Step (2): the five-tap filter of the distances, then the two masks.
    OuterTap outer[4];
    for (int t = 0; t < 4; ++t) outer[t] = outerTap(offsets[t][0], offsets[t][1], stride);
    const float similarity = parameters.similarity;
    const float smoothness = divisor(parameters.smoothness);
    const float spill = divisor(parameters.spill);
    keptColumns_.resize(mh);
    forEachRow(mh, [&](int y) {
        std::uint8_t* row = matte_.data() + std::size_t(y) * mw * 2;
        matteRow(distanceAt(0, y), stride, outer, mw, similarity, smoothness, spill, row);
        int first = 0, last = mw - 1;
        while (first < mw && row[2 * first] == 0) ++first;
        while (last > first && row[2 * last] == 0) --last;
        keptColumns_[y] = {first, first < mw ? last : -1};
    });
    int left = mw, right = -1, top = mh, bottom = -1;
    for (int y = 0; y < mh; ++y) {
        const auto [first, last] = keptColumns_[y];
        if (first > last) continue;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    keptBounds_ = right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    return matte_;
}

} // namespace vantle
