/*
 * Draws the same slide scenes through SlideTexture into a pixel buffer and through QPainter into
 * an image, then compares the two pixel by pixel. Both paths take their placement from the same
 * composition call, so a difference comes from the drawing and not from the layout. One texture
 * and one frame serve all draws of a test, which lets upload counts build up from draw to draw.
 * Further tests cover pictures over the texture size limit, a refused pixel format and the choice
 * made when the renderer is a software one.
 */
#include "app/render/SlideTexture.h"

#include "SlideTestSupport.h"

#include <gtest/gtest.h>

#include "platform/gpu/Gl.h"

#include <QPainter>

namespace vantle {
namespace {

using namespace vantle::test;
using Opacities = ViewCaptureRenderer::Opacities;

// The most any channel of `a` and `b` differ by, and how many pixels differ by more than 2.
std::pair<int, int> difference(const QImage& a, const QImage& b)
{
    // The second image is read with the size of the first and both as 32-bit rows, so callers must
    // pass two images of equal size and format.
    int worst = 0, differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (p[x] == q[x]) continue;
            const int d = std::max({std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                    std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
            // The largest channel difference stands for the pixel: differences of 1, 3, 0 and 0
            // give 3, which raises worst to at least 3 and adds one to the count.
            worst = std::max(worst, d);
            differing += d > 2;
        }
    }
    return {worst, differing};
}

// GoogleTest builds a new fixture for each test, so the texture's upload count starts afresh every
// time.
class SlideTextureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The document must exist before makeRenderer runs, which hands it to the slide snapshot.
        document = makeDocument();
        title = makeRenderer({E::title(QStringLiteral("Title"), 1), E::bullet(QStringLiteral("One")),
                              E::bullet(QStringLiteral("Two"))});
        frame = PixelBuffer::create({PixelFormat::BGRA, 1920, 1080});
        // At 1000 x 700 the picture is not 16:9, so the two content modes place it differently:
        // fitted it is about 1543 x 1080, filling it is 1920 x 1344.
        background = QImage(1000, 700, QImage::Format_ARGB32_Premultiplied);
        background.fill(QColor(200, 40, 20));
        // The half-transparent blue blends into the top left quarter, giving roughly (100, 20,
        // 138) there. With one quarter unlike the rest, a flipped or shifted picture shows up in
        // the comparison. The temporary painter ends with the statement, before the image is used.
        QPainter(&background).fillRect(0, 0, 500, 350, QColor(0, 0, 255, 128));
    }

    std::unique_ptr<ViewCaptureRenderer> makeRenderer(const QList<SlideFragmentElement>& elements) const
    {
        auto slide = makeSlide(SlideLayout::left, elements);
        return std::make_unique<ViewCaptureRenderer>(SlideLayoutView(SlideSnapshot::make(*slide, document.get())));
    }

    // The renderer is borrowed and has to outlive the scene. A scene without a background leaves
    // the optional empty.
    struct Scene {
        const ViewCaptureRenderer* renderer;
        std::optional<QImage> background;
        SlideContentMode mode = SlideContentMode::fit;
        Opacities opacities;
        SlideDesignSnapshot design;
    };

    // The layer holds pointers to the renderer's slide image and to the scene's own background, so
    // it may be used only while both are alive.
    static SlideTexture::Layer layerOf(const Scene& scene)
    {
        return {&scene.renderer->slideImage(), scene.background ? &*scene.background : nullptr,
                scene.renderer->composition(scene.background, scene.mode, scene.opacities, scene.design)};
    }

    static QImage onCpu(const std::vector<Scene>& scenes)
    {
        // A new QImage has undefined contents, hence the transparent fill before painting. Scenes
        // are painted in list order, later ones over earlier ones.
        QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        for (const Scene& scene : scenes)
            scene.renderer->draw(painter, layerOf(scene).quads, scene.background);
        return image;
    }

    QImage onGpu(const std::vector<Scene>& scenes)
    {
        std::vector<SlideTexture::Layer> layers;
        // Iterating by reference matters: each layer points into its scene, and a copy made by the
        // loop would be gone before draw runs.
        for (const Scene& scene : scenes) layers.push_back(layerOf(scene));
        EXPECT_TRUE(texture.draw(layers, *frame));
        return frame->toImage();
    }

    // The keys are the background and the elements captured by the fixture's title slide, so
    // elements known only to another renderer get no entry.
    Opacities all(float opacity) const
    {
        Opacities map{{CapturedElementIdentifier::background(), opacity}};
        for (const auto& entry : title->capturedFrames()) map[entry.first] = opacity;
        return map;
    }

    std::shared_ptr<TarquelleDoc> document;
    std::unique_ptr<ViewCaptureRenderer> title;
    PixelBufferRef frame;
    QImage background;
    // This mode is passed because onGpu expects draw to succeed whatever renderer the machine
    // offers, while a default-made texture may decline.
    SlideTexture texture{SlideTexture::Drawing::AnyRenderer};
};

TEST_F(SlideTextureTest, TheGpuDrawsTheSlideTheCpuDraws)
{
    const auto next = makeRenderer({E::title(QStringLiteral("Next"), 1), E::footnote(QStringLiteral("Said"))});
    const SlideDesignSnapshot blueUnion{SlideDesignBackgroundStyle::union_, SlideDesignColor{0, 0, 1, 0.8}, 40};
    const SlideDesignSnapshot greenEach{SlideDesignBackgroundStyle::individual, SlideDesignColor{0, 1, 0, 1}, 0};
    Opacities oneHalf = all(1);
    // Whichever entry iteration reaches first is halved; the others stay at 1.
    oneHalf.begin()->second = 0.5f;
    Opacities halfGone = all(0.3f);

    const struct {
        const char* name;
        std::vector<Scene> scenes;
    } cases[] = {
        {"elements as captured", {{title.get(), std::nullopt, SlideContentMode::fit, {}, {}}}},
        {"one element at half", {{title.get(), std::nullopt, SlideContentMode::fit, oneHalf, {}}}},
        {"union area", {{title.get(), std::nullopt, SlideContentMode::fit, oneHalf, blueUnion}}},
        {"area per element", {{title.get(), std::nullopt, SlideContentMode::fit, halfGone, greenEach}}},
        {"background fitted", {{title.get(), background, SlideContentMode::fit, all(1), {}}}},
        {"background filling, fading", {{title.get(), background, SlideContentMode::fill, halfGone, blueUnion}}},
        {"a new slide over one fading out",
         {{title.get(), background, SlideContentMode::fill, halfGone, greenEach},
          {next.get(), std::nullopt, SlideContentMode::fit, {}, blueUnion}}},
    };
    for (const auto& c : cases) {
        const auto [worst, differing] = difference(onGpu(c.scenes), onCpu(c.scenes));
        // The GPU rounds a faded, scaled picture once where QPainter rounds twice.
        EXPECT_LE(worst, 3) << c.name << " (" << differing << " pixels off by more than 2)";
    }
}

TEST_F(SlideTextureTest, EachPictureGoesToTheGpuOncePerChange)
{
    Scene scene{title.get(), background, SlideContentMode::fit, all(1), {}};
    // Opacity changes how the pictures are drawn but not the pictures, so three draws still make
    // two uploads.
    for (float opacity : {0.2f, 0.6f, 1.0f}) {
        scene.opacities = all(opacity);
        onGpu({scene});
    }
    EXPECT_EQ(texture.uploads(), 2) << "the slide image and the background, once for the whole fade";

    // A slide laid out again is a new picture; the old one is let go.
    const auto again = makeRenderer({E::title(QStringLiteral("Title"), 1)});
    // The new renderer brings a slide image of its own while the background stays the same, so two
    // more draws add one upload to the two before.
    scene.renderer = again.get();
    onGpu({scene});
    onGpu({scene});
    EXPECT_EQ(texture.uploads(), 3);

    // Nothing on screen: a transparent frame.
    frame->fill(0xff00ff00);
    // The frame was filled with opaque green first, so a draw that returned true without clearing
    // would be caught by the pixel check.
    EXPECT_TRUE(texture.draw({}, *frame));
    EXPECT_EQ(frame->toImage().pixel(960, 540), qRgba(0, 0, 0, 0));
}

TEST_F(SlideTextureTest, PicturesLargerThanTheGpuTakesAreDrawnSmaller)
{
    GLint largest = 0;
    // The query below needs a current GL context, which this empty draw sets up. If the query
    // wrote nothing, largest would stay 0 and the assertion would stop the test.
    onGpu({});
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_GT(largest, 0);
    // Eight pixels over the limit: with a limit of 16384 the picture is 16392 wide. Filling scales
    // its 8 rows to 1080, so it covers the whole frame and both samples must be red.
    QImage wide(largest + 8, 8, QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::red);
    const QImage out = onGpu({{title.get(), wide, SlideContentMode::fill, all(1), {}}});
    EXPECT_EQ(out.pixel(5, 540), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(1915, 1075), qRgb(255, 0, 0));
}

TEST_F(SlideTextureTest, RefusesFramesItCannotDrawInto)
{
    const PixelBufferRef nv12 = PixelBuffer::create({PixelFormat::NV12, 1920, 1080});
    // The format alone is enough for a refusal, as there are no layers to draw.
    EXPECT_FALSE(texture.draw({}, *nv12));
}

TEST(SlideTextureChoiceTest, LeavesARendererThatDrawsOnTheCpuToTheCaller)
{
    const PixelBufferRef frame = PixelBuffer::create({PixelFormat::BGRA, 64, 36});
    frame->fill(0xff00ff00);
    SlideTexture automatic;
    // The draw comes before the question about the renderer, whose answer is expected to be there
    // afterwards.
    const bool drew = automatic.draw({}, *frame);
    ASSERT_TRUE(automatic.softwareRenderer().has_value()) << "no GPU context could be made";
    EXPECT_EQ(drew, !*automatic.softwareRenderer());
    // A refused draw must leave the green fill in place, so that the caller can still use the
    // frame. A successful one with no layers clears it.
    EXPECT_EQ(frame->toImage().pixel(0, 0), drew ? qRgba(0, 0, 0, 0) : qRgb(0, 255, 0));
    EXPECT_FALSE(automatic.draw({}, *frame) && *automatic.softwareRenderer()) << "and keeps to that";
}

} // namespace
} // namespace vantle
