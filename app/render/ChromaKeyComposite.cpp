#include "app/render/ChromaKeyComposite.h"

#include "app/render/LookupTable.h"
#include "app/render/VectorClones.h"
#include "platform/core/ParallelWork.h"
#include "platform/media/PixelBuffer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace vantle {

namespace {

static_assert(std::endian::native == std::endian::little, "texels are read as little-endian words");

// The loops below work on blocks of texels, one pass per step, written so the compiler can
// work several texels at once: no branches (selects rather than ifs) and one build per
// vector width.

constexpr int kBlock = 16;

inline float clamp01(float value)
{
    return std::min(std::max(value, 0.0f), 1.0f);
}

// The key program's sRGB curves, as it approximates them.
inline float toLinear(float c)
{
    const float curve =
        ((((0.05447052f * c - 0.22569865f) * c + 0.59500257f) * c + 0.54647895f) * c + 0.02868305f) * c + 0.00109595f;
    return c < 0.04045f ? c * (1.0f / 12.92f) : curve;
}

inline float toSrgb(float c)
{
    const float s1 = std::sqrt(c);
    const float s2 = std::sqrt(s1);
    const float s3 = std::sqrt(s2);
    const float curve = 0.65356681f * s1 + 0.69019888f * s2 - 0.31986088f * s3 - 0.02023903f * c - 0.00372233f;
    return c < 0.0031308f ? c * 12.92f : curve;
}

inline float mix(float x, float y, float a)
{
    return x * (1 - a) + y * a;
}

using Parameters = ChromaKeyFilter::Parameters;

// How a block's colours are converted: not at all (the spill leaves every texel as it
// is), where the spill pulls them towards grey, or every texel with gamma, brightness
// and contrast too.
enum class Conversion { None, Spill, Adjusted };

// A block's texels keyed: unpremultiplied colour (each 0 to 1) and alpha. `picture` holds
// a texel a word (blue in the low byte), `mask` a matte texel a half word (key alpha in
// the low byte).
template <Conversion C>
inline void keyTexels(const std::uint32_t* __restrict picture, const std::uint16_t* __restrict mask, int count,
                      const Parameters& s, float* __restrict red, float* __restrict green, float* __restrict blue,
                      float* __restrict alpha)
{
    for (int i = 0; i < count; ++i) {
        const std::uint32_t texel = picture[i];
        const float a = float(texel >> 24);
        alpha[i] = std::max(a * (1.0f / 255.0f) * s.opacity * (float(mask[i] & 0xffu) * (1.0f / 255.0f)), 0.0f);
        // A texel keyed away has an alpha of 0, which takes its colour out below.
        const float unpremultiply = 1.0f / std::max(a, 1.0f);
        const float r = float((texel >> 16) & 0xffu) * unpremultiply;
        const float g = float((texel >> 8) & 0xffu) * unpremultiply;
        const float b = float(texel & 0xffu) * unpremultiply;
        if constexpr (C == Conversion::None) {
            red[i] = clamp01(r);
            green[i] = clamp01(g);
            blue[i] = clamp01(b);
            continue;
        }
        const float spill = float(mask[i] >> 8) * (1.0f / 255.0f);
        const float lr = toLinear(r), lg = toLinear(g), lb = toLinear(b);
        const float grey = lr * 0.2126f + lg * 0.7152f + lb * 0.0722f;
        auto convert = [&](float linear) {
            float value = std::max(mix(grey, linear, spill), 0.0f);
            if constexpr (C == Conversion::Adjusted)
                value = std::max(std::pow(value, s.gamma) * s.contrast + s.brightness, 0.0f);
            return toSrgb(value);
        };
        // Texels the spill leaves untouched keep their colour, unless adjusted.
        const bool converted = C == Conversion::Adjusted || spill < 1.0f;
        red[i] = clamp01(converted ? convert(lr) : r);
        green[i] = clamp01(converted ? convert(lg) : g);
        blue[i] = clamp01(converted ? convert(lb) : b);
    }
}

VANTLE_VECTOR_CLONES
void keyBlockUnpulled(const std::uint32_t* __restrict picture, const std::uint16_t* __restrict mask, int count,
                      const Parameters& s, float* __restrict red, float* __restrict green, float* __restrict blue,
                      float* __restrict alpha)
{
    keyTexels<Conversion::None>(picture, mask, count, s, red, green, blue, alpha);
}

VANTLE_VECTOR_CLONES
void keyBlock(const std::uint32_t* __restrict picture, const std::uint16_t* __restrict mask, int count, const Parameters& s,
              float* __restrict red, float* __restrict green, float* __restrict blue, float* __restrict alpha)
{
    keyTexels<Conversion::Spill>(picture, mask, count, s, red, green, blue, alpha);
}

// Every texel goes through the power function, which stays scalar.
void keyBlockAdjusted(const std::uint32_t* picture, const std::uint16_t* mask, int count, const Parameters& s, float* red,
                      float* green, float* blue, float* alpha)
{
    keyTexels<Conversion::Adjusted>(picture, mask, count, s, red, green, blue, alpha);
}

// What a block of matte texels asks for: whether any keeps something, and whether the
// spill pulls any.
struct BlockNeeds {
    bool kept = false;
    bool pulled = false;
};

BlockNeeds needsOf(const std::uint16_t* mask, int count)
{
    std::uint16_t keptAny = 0, unpulledAll = 0xff00;
    for (int i = 0; i < count; ++i) {
        keptAny |= mask[i] & 0xffu;
        unpulledAll &= mask[i];
    }
    return {keptAny != 0, (unpulledAll & 0xff00) != 0xff00};
}

// Trilinear interpolation between a table's entries (one word each, red in the low byte),
// entry 0 at 0.0 and entry N - 1 at 1.0, as the 3D texture's filter reads it.
VANTLE_VECTOR_CLONES
void gradeBlock(const std::uint32_t* __restrict entries, int n, int count, float* __restrict red,
                float* __restrict green, float* __restrict blue)
{
    const float scale = float(n - 1);
    const int last = std::max(n - 2, 0);
    const int dx = n > 1 ? 1 : 0, dy = n > 1 ? n : 0, dz = n > 1 ? n * n : 0;
    for (int i = 0; i < count; ++i) {
        const float px = red[i] * scale, py = green[i] * scale, pz = blue[i] * scale;
        const int ix = std::min(int(px), last), iy = std::min(int(py), last), iz = std::min(int(pz), last);
        const float fx = px - float(ix), fy = py - float(iy), fz = pz - float(iz);
        const int base = ix + n * (iy + n * iz);
        const std::uint32_t e[8] = {entries[base],           entries[base + dx],           entries[base + dy],
                                    entries[base + dx + dy], entries[base + dz],           entries[base + dx + dz],
                                    entries[base + dy + dz], entries[base + dx + dy + dz]};
        float channel[3];
        for (int c = 0; c < 3; ++c) {
            const int shift = 8 * c;
            auto at = [&](int k) { return float((e[k] >> shift) & 0xffu); };
            const float y0 = mix(mix(at(0), at(1), fx), mix(at(2), at(3), fx), fy);
            const float y1 = mix(mix(at(4), at(5), fx), mix(at(6), at(7), fx), fy);
            channel[c] = mix(y0, y1, fz) * (1.0f / 255.0f);
        }
        red[i] = channel[0];
        green[i] = channel[1];
        blue[i] = channel[2];
    }
}

inline std::uint32_t unorm8Word(float value)
{
    return std::uint32_t(int(clamp01(value) * 255.0f + 0.5f));
}

// Premultiplied BGRA out, a texel a word.
VANTLE_VECTOR_CLONES
void packBlock(const float* __restrict red, const float* __restrict green, const float* __restrict blue,
               const float* __restrict alpha, int count, std::uint32_t* __restrict out)
{
    for (int i = 0; i < count; ++i)
        out[i] = unorm8Word(blue[i] * alpha[i]) | unorm8Word(green[i] * alpha[i]) << 8 |
                 unorm8Word(red[i] * alpha[i]) << 16 | unorm8Word(alpha[i]) << 24;
}

} // namespace

void ChromaKeyComposite::make(const std::uint8_t* pixels, int bytesPerRow, const std::uint8_t* matte,
                              const ChromaKeyFilter::Parameters& parameters,
                              const std::shared_ptr<const LookupTable>& table, QRect part, PixelBuffer& into)
{
    if (into.format() != PixelFormat::BGRA) return;
    part = part.intersected(QRect(0, 0, into.width(), into.height()));
    if (part.isEmpty()) return;
    if (table != table_) {
        table_ = table;
        entries_.resize(table ? std::size_t(table->data().size()) / 4 : 0);
        if (table) std::memcpy(entries_.data(), table->data().constData(), entries_.size() * 4);
    }
    const std::uint32_t* entries = table ? entries_.data() : nullptr;
    const int dimension = table ? table->dimension() : 0;
    const bool adjusts = parameters.adjusts();
    const int width = into.width();
    parallel::forEachIndex(
        std::size_t(part.height()),
        [&](std::size_t row) {
            const int y = part.top() + int(row);
            const std::uint8_t* picture = pixels + std::size_t(y) * bytesPerRow;
            const std::uint8_t* mask = matte + std::size_t(y) * width * 2;
            std::uint8_t* out = into.planeData(0) + std::size_t(y) * into.bytesPerRow(0);
            // Texels and matte texels go through words of their own: the rows need not be
            // aligned for them, and whole words let the loops work several at once.
            std::uint32_t texels[kBlock], keyed[kBlock];
            std::uint16_t masks[kBlock];
            float red[kBlock], green[kBlock], blue[kBlock], alpha[kBlock];
            for (int x = part.left(); x <= part.right(); x += kBlock) {
                const int count = std::min(kBlock, part.right() + 1 - x);
                std::memcpy(masks, mask + 2 * x, 2 * std::size_t(count));
                // Blocks the key takes out entirely, and blocks the spill leaves alone, are
                // common (the screen around a subject, the subject itself): they skip work.
                const BlockNeeds needs = needsOf(masks, count);
                if (!needs.kept || !(parameters.opacity > 0)) {
                    std::memset(out + 4 * x, 0, 4 * std::size_t(count));
                    continue;
                }
                std::memcpy(texels, picture + 4 * x, 4 * std::size_t(count));
                if (adjusts)
                    keyBlockAdjusted(texels, masks, count, parameters, red, green, blue, alpha);
                else if (needs.pulled)
                    keyBlock(texels, masks, count, parameters, red, green, blue, alpha);
                else
                    keyBlockUnpulled(texels, masks, count, parameters, red, green, blue, alpha);
                if (entries) gradeBlock(entries, dimension, count, red, green, blue);
                packBlock(red, green, blue, alpha, count, keyed);
                std::memcpy(out + 4 * x, keyed, 4 * std::size_t(count));
            }
        },
        8);
}

} // namespace vantle
