#include "app/render/BloomFilter.h"

#include "app/render/FullFramePass.h"
#include "platform/gpu/RenderTarget.h"
#include "platform/gpu/ShaderProgram.h"

#include <QVector2D>

#include <algorithm>
#include <array>
#include <cmath>

namespace vantle {

namespace {

// Linear samples on each side of the centre; a wider blur is held to this spread.
constexpr int kMaxPairs = 24;

// The box average of the picture under each texel of a copy `step` times smaller: four
// linear samples, each the mean of the 2 x 2 texels it falls between (for a step of two,
// of the one texel it falls on).
const char* const kShrinkFragment = R"(
precision highp float;
uniform sampler2D picture;
uniform vec2 offset;
in vec2 uv;
out vec4 result;
void main() {
    result = 0.25 * (texture(picture, uv - offset) + texture(picture, uv + offset) +
                     texture(picture, uv + vec2(offset.x, -offset.y)) + texture(picture, uv - vec2(offset.x, -offset.y)));
}
)";

// One direction of the blur. Each sample after the centre falls between two texels at
// the offset that weighs them as the Gaussian does.
const char* const kBlurFragment = R"(
precision highp float;
uniform sampler2D picture;
uniform vec2 texel;
uniform int pairs;
uniform float weights[25];
uniform float offsets[25];
in vec2 uv;
out vec4 result;
void main() {
    vec4 sum = texture(picture, uv) * weights[0];
    for (int i = 1; i <= pairs; ++i) {
        vec2 offset = texel * offsets[i];
        sum += (texture(picture, uv - offset) + texture(picture, uv + offset)) * weights[i];
    }
    result = sum;
}
)";

// Premultiplied sums stay premultiplied when each channel is clamped alike.
const char* const kCompositeFragment = R"(
precision highp float;
uniform sampler2D picture;
uniform sampler2D glow;
uniform float intensity;
in vec2 uv;
out vec4 result;
void main() {
    result = min(texture(picture, uv) + texture(glow, uv) * intensity, vec4(1.0));
}
)";

// How a blur of `radius` target pixels is worked out: on a copy `step` times smaller
// (where the deviation stays at least two texels), with its taps out to four deviations.
struct Blur {
    int step = 1;
    int taps = 0;
    std::array<float, kMaxPairs + 1> weights{};
    std::array<float, kMaxPairs + 1> offsets{};
    int pairs = 0;

    explicit Blur(float radius)
    {
        if (!(radius > 0)) return;
        step = radius >= 8 ? 4 : radius >= 4 ? 2 : 1;
        const double deviation = radius / step;
        taps = std::min(int(std::ceil(4 * deviation)), 2 * kMaxPairs);
        std::array<double, 2 * kMaxPairs + 2> tap{};
        double sum = 0;
        for (int i = 0; i <= taps; ++i) {
            tap[std::size_t(i)] = std::exp(-0.5 * (i / deviation) * (i / deviation));
            sum += i == 0 ? tap[0] : 2 * tap[std::size_t(i)];
        }
        weights[0] = float(tap[0] / sum);
        for (int i = 1; i <= taps; i += 2) {
            const double a = tap[std::size_t(i)], b = tap[std::size_t(i + 1)];
            ++pairs;
            weights[std::size_t(pairs)] = float((a + b) / sum);
            offsets[std::size_t(pairs)] = float((i * a + (i + 1) * b) / (a + b));
        }
    }
    // Target pixels the blur reaches: its taps, and the box and the linear sample of the
    // shrunk copy's texels on the way down and back.
    int reach() const { return taps == 0 ? 0 : taps * step + 2 * step; }
};

void fit(std::unique_ptr<RenderTarget>& target, QSize size)
{
    if (!target || target->size() != size) target = std::make_unique<RenderTarget>(size.width(), size.height());
}

} // namespace

BloomFilter::BloomFilter()
    : pass_(std::make_unique<FullFramePass>()),
      shrink_(FullFramePass::makeProgram("bloom_shrink", QString::fromLatin1(kShrinkFragment))),
      blur_(FullFramePass::makeProgram("bloom_blur", QString::fromLatin1(kBlurFragment))),
      composite_(FullFramePass::makeProgram("bloom_composite", QString::fromLatin1(kCompositeFragment)))
{
}

BloomFilter::~BloomFilter() = default;

int BloomFilter::reach(float radius) { return Blur(radius).reach(); }

RenderTarget& BloomFilter::begin(QSize size)
{
    fit(picture_, size);
    picture_->clear(0, 0, 0, 0);
    return *picture_;
}

void BloomFilter::drawOver(RenderTarget& target, const QRect& part, float intensity, float radius)
{
    const Blur blur(radius);
    const bool glows = intensity > 0 && blur.taps > 0;
    glDisable(GL_CULL_FACE);
    if (glows) {
        glDisable(GL_BLEND);
        const RenderTarget* blurred = picture_.get();
        const QSize size((picture_->width() + blur.step - 1) / blur.step, (picture_->height() + blur.step - 1) / blur.step);
        if (blur.step > 1) {
            fit(shrunk_, size);
            shrunk_->bind();
            shrink_->use();
            picture_->texture().bind(0);
            shrink_->setUniform("picture", 0);
            const float quarter = blur.step / 4.0f;
            shrink_->setUniform("offset", QVector2D(quarter / float(picture_->width()), quarter / float(picture_->height())));
            pass_->draw();
            blurred = shrunk_.get();
        }
        fit(across_, size);
        fit(down_, size);
        blur_->use();
        blur_->setUniform("picture", 0);
        blur_->setUniform("pairs", blur.pairs);
        glUniform1fv(blur_->uniformLocation("weights"), GLsizei(blur.weights.size()), blur.weights.data());
        glUniform1fv(blur_->uniformLocation("offsets"), GLsizei(blur.offsets.size()), blur.offsets.data());
        across_->bind();
        blurred->texture().bind(0);
        blur_->setUniform("texel", QVector2D(1.0f / float(size.width()), 0));
        pass_->draw();
        down_->bind();
        across_->texture().bind(0);
        blur_->setUniform("texel", QVector2D(0, 1.0f / float(size.height())));
        pass_->draw();
    }

    target.bind();
    glViewport(part.x(), part.y(), part.width(), part.height());
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    composite_->use();
    picture_->texture().bind(0);
    composite_->setUniform("picture", 0);
    (glows ? down_ : picture_)->texture().bind(1);
    composite_->setUniform("glow", 1);
    composite_->setUniform("intensity", glows ? intensity : 0.0f);
    pass_->draw();
    glViewport(0, 0, target.width(), target.height());
}

} // namespace vantle
