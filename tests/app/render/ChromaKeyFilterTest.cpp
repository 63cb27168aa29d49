#include "app/render/ChromaKeyFilter.h"

#include "app/render/SceneNode.h"
#include "platform/gpu/PixelReadback.h"
#include "platform/media/PixelBuffer.h"
#include "tests/app/render/ChromaKeyTestSupport.h"
#include "tests/platform/gpu/GpuTestContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace vantle;

TEST(ChromaKeyFilterTest, ChromaOfColours)
{
    struct Case {
        QColor color;
        float cb;
        float cr;
    };
    const Case cases[] = {
        {QColor::fromRgbF(0, 1, 0), 0.163389f, 0.103019f},
        {QColor::fromRgbF(1, 1, 1), 0.501961f, 0.501961f},
        {QColor::fromRgbF(0, 0, 0), 0.501961f, 0.501961f},
        {QColor::fromRgbF(0, 0, 1), 0.941177f, 0.461687f},
        {QColor::fromHsvF(0.33, 1, 1), 0, 0},   // any spec: converted to sRGB first
    };
    for (const Case& c : cases) {
        const QVector2D chroma = ChromaKeyFilter::chroma(c.color);
        if (c.cb == 0) {
            EXPECT_EQ(chroma, ChromaKeyFilter::chroma(c.color.toRgb()));
            continue;
        }
        EXPECT_NEAR(chroma.x(), c.cb, 1e-5) << c.color.name().toStdString();
        EXPECT_NEAR(chroma.y(), c.cr, 1e-5) << c.color.name().toStdString();
    }
}

TEST(ChromaKeyFilterTest, InvalidColourStopsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ChromaKeyFilter::chroma(QColor()), "Color conversion to sRGB failed.");
}

TEST(ChromaKeyFilterTest, ShaderOnANodeReplacesItsModifiers)
{
    auto node = SceneNode::make(QStringLiteral("camera"));
    ChromaKeyFilter::Parameters p;
    p.similarity = 0.3f;
    p.chromaKey = QVector2D(0.2f, 0.1f);
    ChromaKeyFilter::applyShader(*node, p);
    EXPECT_FALSE(node->geometry) << "no geometry: left unchanged";

    node->geometry = std::make_shared<SceneGeometry>();
    node->geometry->shaderModifiers = {ShaderModifier::CircleMask};
    ChromaKeyFilter::applyShader(*node, p);
    EXPECT_EQ(node->geometry->shaderModifiers, std::set<ShaderModifier>{ShaderModifier::ChromaKey});
    for (const char* key : {"opacity", "similarity", "smoothness", "spill", "gamma", "brightness", "contrast",
                            "chroma_key"})
        EXPECT_TRUE(node->geometry->shaderValues.count(QString::fromLatin1(key))) << key;
    EXPECT_EQ(ChromaKeyFilter::Parameters::fromShaderValues(node->geometry->shaderValues), p);

    // A single value changed live by its key.
    node->geometry->shaderValues[QStringLiteral("spill")] = 0.5;
    EXPECT_FLOAT_EQ(ChromaKeyFilter::Parameters::fromShaderValues(node->geometry->shaderValues).spill, 0.5f);
}

namespace {

class ChromaKeyGpuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::gpuContext();
        filter = std::make_unique<ChromaKeyFilter>();
    }

    static constexpr int kWidth = 64;
    static constexpr int kHeight = 36;

    // Green screen with an opaque red square of 24 x 16 in the middle.
    static QImage greenScreen()
    {
        QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(qRgb(0, 255, 0));
        for (int y = 10; y < 26; ++y)
            for (int x = 20; x < 44; ++x) image.setPixel(x, y, qRgb(255, 0, 0));
        return image;
    }

    static QImage uniform(QRgb colour)
    {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        return image;
    }

    static ChromaKeyFilter::Parameters greenKey()
    {
        ChromaKeyFilter::Parameters p;
        p.chromaKey = ChromaKeyFilter::chroma(QColor::fromRgbF(0, 1, 0));
        return p;
    }

    QImage key(const QImage& picture, const ChromaKeyFilter::Parameters& p)
    {
        Texture2D texture;
        EXPECT_TRUE(texture.upload(picture));
        RenderTarget out(picture.width(), picture.height());
        filter->apply(texture, out, p);
        auto frame = PixelBuffer::create({PixelFormat::BGRA, out.width(), out.height()});
        EXPECT_TRUE(PixelReadback::readNow(out, *frame));
        return frame->toImage();
    }

    std::unique_ptr<ChromaKeyFilter> filter;
};

} // namespace

TEST_F(ChromaKeyGpuTest, GreenGoesRedStaysEdgesInBetween)
{
    const QImage out = key(greenScreen(), greenKey());
    EXPECT_LE(qAlpha(out.pixel(2, 2)), 2);
    EXPECT_LE(qAlpha(out.pixel(60, 33)), 2);
    EXPECT_GE(qAlpha(out.pixel(32, 18)), 253);
    EXPECT_NEAR(qRed(out.pixel(32, 18)), 255, 2);
    EXPECT_LE(qGreen(out.pixel(32, 18)), 2);

    // Across the square's left edge alpha rises, with values between the extremes.
    int between = 0;
    int last = -1;
    for (int x = 14; x < 26; ++x) {
        const int alpha = qAlpha(out.pixel(x, 18));
        EXPECT_GE(alpha, last - 1) << "x " << x;
        last = alpha;
        if (alpha > 10 && alpha < 245) ++between;
    }
    EXPECT_GE(between, 1);
    // Premultiplied: no colour above its alpha.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const QRgb p = out.pixel(x, y);
            ASSERT_LE(std::max({qRed(p), qGreen(p), qBlue(p)}), qAlpha(p)) << x << "," << y;
        }
}

TEST_F(ChromaKeyGpuTest, ParametersChangeTheKeyAsTheyShould)
{
    // A grey-green of a known distance d from the key: alpha follows ((d - s) / k)^1.5.
    const QRgb colour = qRgb(60, 180, 60);
    const QVector2D c = ChromaKeyFilter::chroma(QColor(colour));
    const float d = (c - greenKey().chromaKey).length();

    struct Case {
        const char* name;
        std::function<void(ChromaKeyFilter::Parameters&)> change;
        QRgb picture;
        int alpha;
        int tolerance;
    };
    const Case cases[] = {
        {"far from the key: alpha kept", [](auto&) {}, qRgb(255, 0, 0), 255, 1},
        {"opacity scales alpha", [](auto& p) { p.opacity = 0.5f; }, qRgb(255, 0, 0), 128, 2},
        {"similarity beyond the distance keys it out", [](auto& p) { p.similarity = 0.95f; }, qRgb(255, 0, 0), 0, 1},
        {"inside the smoothness ramp: power 1.5",
         [d](auto& p) {
             p.similarity = d - 0.1f;
             p.smoothness = 0.2f;
         },
         colour, int(std::lround(255 * std::pow(0.5, 1.5))), 6},
        {"beyond similarity + smoothness: opaque",
         [d](auto& p) {
             p.similarity = d - 0.25f;
             p.smoothness = 0.2f;
         },
         colour, 255, 1},
        {"zero smoothness is a hard step, not NaN",
         [d](auto& p) {
             p.similarity = d - 0.05f;
             p.smoothness = 0;
         },
         colour, 255, 1},
        {"the key colour itself is gone", [](auto&) {}, qRgb(0, 255, 0), 0, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ChromaKeyFilter::Parameters p = greenKey();
        test.change(p);
        const QImage out = key(uniform(test.picture), p);
        EXPECT_NEAR(qAlpha(out.pixel(8, 8)), test.alpha, test.tolerance);
    }
}

TEST_F(ChromaKeyGpuTest, SpillPullsNearKeyColoursToGreyAndAdjustmentsApply)
{
    const QRgb nearKey = qRgb(60, 180, 60);
    ChromaKeyFilter::Parameters p = greenKey();
    p.similarity = 0;
    p.smoothness = 0.001f;   // fully opaque
    p.spill = 5;             // spill value ~ (d / 5)^1.5: almost grey
    QRgb out = key(uniform(nearKey), p).pixel(8, 8);
    EXPECT_EQ(qAlpha(out), 255);
    EXPECT_LE(std::abs(qRed(out) - qGreen(out)), 12) << "pulled towards grey";
    EXPECT_LE(std::abs(qBlue(out) - qGreen(out)), 12);

    p.spill = 0.001f;   // spill value 1: colour unchanged
    out = key(uniform(nearKey), p).pixel(8, 8);
    EXPECT_NEAR(qRed(out), 60, 2);
    EXPECT_NEAR(qGreen(out), 180, 2);

    // Neutral adjustments leave far colours as they were; brightness lifts them (in
    // linear light: 0 + 0.5 is sRGB 188).
    ChromaKeyFilter::Parameters adjust = greenKey();
    out = key(uniform(qRgb(255, 0, 40)), adjust).pixel(8, 8);
    EXPECT_NEAR(qRed(out), 255, 1);
    EXPECT_NEAR(qGreen(out), 0, 1);
    EXPECT_NEAR(qBlue(out), 40, 1);
    adjust.brightness = 0.5f;
    out = key(uniform(qRgb(255, 0, 0)), adjust).pixel(8, 8);
    EXPECT_EQ(qRed(out), 255);
    EXPECT_NEAR(qGreen(out), 188, 2);
    adjust.brightness = 0;
    adjust.gamma = 2;
    adjust.contrast = 0.5f;
    // sRGB 188 is linear 0.5; 0.5^2 x 0.5 = 0.125 is sRGB 99.
    out = key(uniform(qRgb(188, 0, 0)), adjust).pixel(8, 8);
    EXPECT_NEAR(qRed(out), 99, 2);
}

TEST_F(ChromaKeyGpuTest, HalfTransparentPicturesStayPremultiplied)
{
    const QImage out = key(uniform(qRgba(100, 0, 0, 128)), greenKey());
    const QRgb p = out.pixel(8, 8);
    EXPECT_NEAR(qAlpha(p), 128, 1);
    EXPECT_NEAR(qRed(p), 100, 2);
    const QImage clear = key(uniform(qRgba(0, 0, 0, 0)), greenKey());
    EXPECT_EQ(clear.pixel(8, 8), qRgba(0, 0, 0, 0));
}

TEST_F(ChromaKeyGpuTest, TheMatteIsRemadeOnlyWhenWhatItIsMadeOfChanges)
{
    Texture2D picture;
    ASSERT_TRUE(picture.upload(greenScreen()));
    ChromaKeyFilter::Parameters p = greenKey();
    filter->prepare(picture, p);
    ASSERT_EQ(filter->matteRuns(), 1);

    struct Step {
        const char* what;
        std::function<void()> change;
        bool remakes;
    };
    const Step steps[] = {
        {"nothing changed", [] {}, false},
        {"only a composite value", [&] { p.gamma = 1.4f; p.opacity = 0.5f; }, false},
        {"the similarity", [&] { p.similarity = 0.2f; }, true},
        {"the key colour", [&] { p.chromaKey = ChromaKeyFilter::chroma(QColor(0, 0, 255)); }, true},
        {"the tap spacing", [&] { p.pixelSize = QVector2D(1.0f / 64, 1.0f / 36); }, true},
        {"a new upload of the same picture", [&] { ASSERT_TRUE(picture.upload(greenScreen())); }, true},
    };
    for (const Step& step : steps) {
        const int before = filter->matteRuns();
        step.change();
        filter->prepare(picture, p);
        EXPECT_EQ(filter->matteRuns() - before, step.remakes ? 1 : 0) << step.what;
    }

    // A picture drawn by a render target is new contents each time it is drawn into.
    RenderTarget drawn(kWidth, kHeight);
    drawn.clear(0, 1, 0, 1);
    filter->prepare(drawn.texture(), p);
    const int before = filter->matteRuns();
    drawn.clear(1, 0, 0, 1);
    filter->prepare(drawn.texture(), p);
    EXPECT_EQ(filter->matteRuns() - before, 1);
}

TEST_F(ChromaKeyGpuTest, APictureShownSmallGetsASmallerMatte)
{
    Texture2D picture;
    ASSERT_TRUE(picture.upload(greenScreen()));
    filter->prepare(picture, greenKey(), QSize(16, 9));
    EXPECT_EQ(filter->matte().size(), QSize(16, 9));
    // Never larger than the matte of the picture itself.
    filter->prepare(picture, greenKey(), QSize(4000, 4000));
    EXPECT_EQ(filter->matte().size(), QSize(kWidth / 2, kHeight / 2));
}

namespace {

// The key alpha and spill bytes of a matte, read through a framebuffer of its own.
std::vector<std::pair<int, int>> readMatte(const Texture2D& matte)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, matte.id(), 0);
    std::vector<std::uint8_t> rgba(std::size_t(matte.width()) * matte.height() * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, matte.width(), matte.height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    std::vector<std::pair<int, int>> texels;
    for (std::size_t i = 0; i < rgba.size(); i += 4) texels.emplace_back(rgba[i], rgba[i + 1]);
    return texels;
}


} // namespace

// A software renderer keys pictures that are still in memory on the CPU; the matte must be
// the one the GPU would have made, however it is sized and spaced.
TEST_F(ChromaKeyGpuTest, TheMatteMadeFromMemoryIsTheMatteTheGpuMakes)
{
    struct Case {
        const char* what;
        QSize picture;
        QSize shown;
        QVector2D pixelSize;
        bool bothEnds = true;   // some texels keyed away and some kept
    };
    const Case cases[] = {
        {"half size", QSize(192, 108), QSize(), QVector2D(1.0f / 1920, 1.0f / 1080)},
        {"shown smaller than half", QSize(192, 108), QSize(70, 41), QVector2D(1.0f / 1920, 1.0f / 1080)},
        {"odd picture size", QSize(97, 55), QSize(), QVector2D(1.0f / 1920, 1.0f / 1080)},
        {"taps spaced for the picture", QSize(192, 108), QSize(), QVector2D(1.0f / 192, 1.0f / 108)},
        // Taps half the picture away mix subject and screen everywhere.
        {"taps spaced wider than the matte", QSize(64, 36), QSize(), QVector2D(0.5f, 0.5f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PixelBufferRef frame = test::softGreenScreen(c.picture.width(), c.picture.height());
        Texture2D picture;
        ASSERT_TRUE(picture.upload(*frame));
        ChromaKeyFilter::Parameters p;
        p.chromaKey = ChromaKeyFilter::chroma(QColor(0, 240, 20));
        p.pixelSize = c.pixelSize;

        ChromaKeyFilter onGpu(0.5f, ChromaKeyFilter::MatteMaking::Gpu);
        ChromaKeyFilter onCpu(0.5f, ChromaKeyFilter::MatteMaking::Cpu);
        onGpu.prepare(picture, p, c.shown, frame.get());
        onCpu.prepare(picture, p, c.shown, frame.get());
        ASSERT_EQ(onCpu.matte().size(), onGpu.matte().size());
        const auto gpu = readMatte(onGpu.matte());
        const auto cpu = readMatte(onCpu.matte());
        int worst = 0, keyedAway = 0, kept = 0;
        double total = 0;
        for (std::size_t i = 0; i < gpu.size(); ++i) {
            const int difference = std::max(std::abs(gpu[i].first - cpu[i].first), std::abs(gpu[i].second - cpu[i].second));
            worst = std::max(worst, difference);
            total += difference;
            keyedAway += cpu[i].first == 0;
            kept += cpu[i].first == 255;
        }
        // Where the key's curve is steep, a distance that rounds to the other 8-bit step
        // (the GPU's filter weights are 8-bit fractions) moves a texel by a few percent;
        // nearly every texel is the same. The picture has both ends of the key.
        EXPECT_LE(worst, 12);
        EXPECT_LT(total / double(gpu.size()), 0.5);
        if (c.bothEnds) {
            EXPECT_GT(keyedAway, 0);
            EXPECT_GT(kept, 0);
        }
    }
}

TEST_F(ChromaKeyGpuTest, AFrameThatIsNotThePictureIsKeyedOnTheGpu)
{
    // Frames of another size (a camera that changed mode before the upload) or format
    // are never read as the picture: the GPU keys the texture instead.
    const PixelBufferRef frame = test::softGreenScreen(64, 36);
    Texture2D picture;
    ASSERT_TRUE(picture.upload(*frame));
    const PixelBufferRef larger = test::softGreenScreen(100, 60);
    const PixelBufferRef nv12 = PixelBuffer::create({PixelFormat::NV12, 64, 36});
    ChromaKeyFilter::Parameters p;
    p.chromaKey = ChromaKeyFilter::chroma(QColor(0, 240, 20));
    ChromaKeyFilter reference(0.5f, ChromaKeyFilter::MatteMaking::Gpu);
    reference.prepare(picture, p);
    for (const PixelBufferRef& other : {larger, nv12}) {
        ChromaKeyFilter onCpu(0.5f, ChromaKeyFilter::MatteMaking::Cpu);
        onCpu.prepare(picture, p, QSize(), other.get());
        EXPECT_EQ(readMatte(onCpu.matte()), readMatte(reference.matte()));
    }
}

TEST_F(ChromaKeyGpuTest, AMatteMadeInMemoryTellsWhereTheKeyKeepsAnything)
{
    // 64 x 36 green screen with a red square at x 20..43, y 10..25; matte 32 x 18.
    const PixelBufferRef subject = PixelBuffer::fromImage(greenScreen());
    const PixelBufferRef screenOnly = PixelBuffer::fromImage(uniform(qRgb(0, 255, 0)));
    Texture2D picture;
    ChromaKeyFilter onCpu(0.5f, ChromaKeyFilter::MatteMaking::Cpu);

    ASSERT_TRUE(picture.upload(*subject));
    onCpu.prepare(picture, greenKey(), QSize(), subject.get());
    ASSERT_TRUE(onCpu.keptPart());
    const QRect kept = *onCpu.keptPart();
    // It holds the subject with the matte's linear reach around it, and not the whole
    // picture.
    EXPECT_TRUE(kept.contains(QRect(18, 8, 28, 20))) << kept.x() << "," << kept.y() << " " << kept.width() << "x"
                                                    << kept.height();
    EXPECT_LT(kept.width() * kept.height(), kWidth * kHeight / 2);

    ASSERT_TRUE(picture.upload(*screenOnly));
    onCpu.prepare(picture, greenKey(), QSize(), screenOnly.get());
    ASSERT_TRUE(onCpu.keptPart());
    EXPECT_TRUE(onCpu.keptPart()->isEmpty());

    // A matte made on the GPU is not read back: where it keeps anything is not known.
    ChromaKeyFilter onGpu(0.5f, ChromaKeyFilter::MatteMaking::Gpu);
    onGpu.prepare(picture, greenKey(), QSize(), screenOnly.get());
    EXPECT_FALSE(onGpu.keptPart());
}
