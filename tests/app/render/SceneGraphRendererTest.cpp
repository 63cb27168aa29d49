#include "app/render/SceneGraphRenderer.h"

#include "app/render/ChromaKeyFilter.h"
#include "app/render/LookupTable.h"
#include "app/render/SceneNode.h"
#include "platform/gpu/PixelReadback.h"
#include "platform/media/PixelBuffer.h"
#include "tests/platform/gpu/GpuTestContext.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

using namespace vantle;

namespace {

// Red, green and blue of `got` each within `tolerance` of `expected`'s, alpha within
// `alphaTolerance`.
void expectPixelNear(QRgb got, QRgb expected, int tolerance, int alphaTolerance = 0)
{
    EXPECT_NEAR(qRed(got), qRed(expected), tolerance);
    EXPECT_NEAR(qGreen(got), qGreen(expected), tolerance);
    EXPECT_NEAR(qBlue(got), qBlue(expected), tolerance);
    EXPECT_NEAR(qAlpha(got), qAlpha(expected), alphaTolerance);
}

class SceneGraphRendererTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 36;

    void SetUp() override
    {
        test::gpuContext();
        renderer = std::make_unique<SceneGraphRenderer>();
        target = std::make_unique<RenderTarget>(kWidth, kHeight);
        // At this distance a 60° camera sees exactly one unit of height at z = 0.
        auto eye = SceneNode::make(QStringLiteral("pov-camera"));
        eye->camera = SceneCamera{};
        eye->position = QVector3D(0, 0, float(0.5 / std::tan(M_PI / 6)));
        scene.root()->addChild(eye);
    }

    // A plane filling the view at depth z (16:9, one unit high, times `scale`).
    std::shared_ptr<SceneNode> plane(SceneMaterial::Contents contents, float z = 0, float scale = 1)
    {
        auto node = SceneNode::make();
        node->geometry = std::make_shared<SceneGeometry>();
        node->geometry->shape = PlaneShape{16.0f / 9 * scale, scale};
        node->material = std::make_shared<SceneMaterial>();
        node->material->setContents(std::move(contents));
        node->position = QVector3D(0, 0, z);
        scene.root()->addChild(node);
        return node;
    }

    // A BGRA frame of the target's size, each texel's bytes (blue, green, red, alpha) given.
    static PixelBufferRef frameOf(const std::function<std::array<std::uint8_t, 4>(int x, int y)>& texel)
    {
        auto frame = PixelBuffer::create({PixelFormat::BGRA, kWidth, kHeight});
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::array<std::uint8_t, 4> bytes = texel(x, y);
                std::copy(bytes.begin(), bytes.end(), frame->planeData(0) + std::size_t(y) * frame->bytesPerRow(0) + 4 * x);
            }
        return frame;
    }

    QImage render()
    {
        renderer->render(scene, *target);
        auto frame = PixelBuffer::create({PixelFormat::BGRA, kWidth, kHeight});
        EXPECT_TRUE(PixelReadback::readNow(*target, *frame));
        return frame->toImage();
    }

    Scene scene;
    std::unique_ptr<SceneGraphRenderer> renderer;
    std::unique_ptr<RenderTarget> target;
};

} // namespace

TEST_F(SceneGraphRendererTest, PlanesFillTheViewAndBlendBackToFront)
{
    plane(QColor(255, 0, 0));
    // Added first but nearer: drawn after the far plane, half transparent, smaller.
    auto near = plane(QColor(0, 0, 255), 0.1f, 0.5f);
    near->opacity = 0.5f;
    near->removeFromParent();
    scene.root()->addChild(near);

    QImage out = render();
    EXPECT_EQ(out.pixel(2, 2), qRgba(255, 0, 0, 255));
    EXPECT_EQ(out.pixel(kWidth - 3, kHeight - 3), qRgba(255, 0, 0, 255));
    const QRgb middle = out.pixel(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(qRed(middle), 128, 2);
    EXPECT_NEAR(qBlue(middle), 127, 2);
    EXPECT_EQ(qAlpha(middle), 255);

    near->hidden = true;
    out = render();
    EXPECT_EQ(out.pixel(kWidth / 2, kHeight / 2), qRgba(255, 0, 0, 255));
}

TEST_F(SceneGraphRendererTest, TheBackgroundFillsTheFrameBehindThePlanesWhateverTheViewpoint)
{
    // Red on the left, blue on the right, stretched over the whole frame.
    QImage picture(2, 1, QImage::Format_ARGB32_Premultiplied);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 0, 255));
    scene.background()->setContents(picture);
    plane(QColor(0, 255, 0), 0, 0.5f);

    QImage out = render();
    EXPECT_EQ(out.pixel(1, 1), qRgba(255, 0, 0, 255));
    EXPECT_EQ(out.pixel(kWidth - 2, kHeight - 2), qRgba(0, 0, 255, 255));
    EXPECT_EQ(out.pixel(kWidth / 2, kHeight / 2), qRgba(0, 255, 0, 255)) << "the plane is drawn over it";

    // Looking away moves the plane out of view, not the background.
    scene.pointOfView()->position.setX(10);
    out = render();
    EXPECT_EQ(out.pixel(1, 1), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qGreen(out.pixel(kWidth / 2, kHeight / 2)), 0);
    EXPECT_EQ(out.pixel(kWidth - 2, kHeight - 2), qRgba(0, 0, 255, 255));

    scene.background()->setContents(SceneMaterial::None{});
    out = render();
    EXPECT_EQ(out.pixel(1, 1), qRgba(0, 0, 0, 0));
}

TEST_F(SceneGraphRendererTest, ImagesKeepTheirTopUpAndNewContentsAreUploaded)
{
    QImage picture(2, 2, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qRgb(0, 0, 255));
    picture.setPixel(0, 0, qRgb(255, 255, 0));
    picture.setPixel(1, 0, qRgb(255, 255, 0));
    auto node = plane(picture);
    QImage out = render();
    EXPECT_EQ(out.pixel(kWidth / 2, 3), qRgba(255, 255, 0, 255)) << "top row at the top";
    EXPECT_EQ(out.pixel(kWidth / 2, kHeight - 4), qRgba(0, 0, 255, 255));

    node->material->setContents(QColor(0, 255, 0));
    out = render();
    EXPECT_EQ(out.pixel(kWidth / 2, 3), qRgba(0, 255, 0, 255));
}

TEST_F(SceneGraphRendererTest, ShaderModifiersAndLookupTablesApply)
{
    struct Case {
        const char* name;
        std::function<void(SceneNode&)> setUp;
        QPoint where;
        QRgb expected;
        int tolerance;
    };
    const auto invert = std::make_shared<const LookupTable>(
        LookupTable::fromCube(QString::fromUtf8(test::readFixture(QStringLiteral("render/invert-3.cube")))));
    const Case cases[] = {
        {"circle mask: the middle stays",
         [](SceneNode& n) { n.geometry->shaderModifiers = {ShaderModifier::CircleMask}; }, {kWidth / 2, kHeight / 2},
         qRgba(255, 255, 255, 255), 0},
        {"circle mask: the left edge is outside",
         [](SceneNode& n) { n.geometry->shaderModifiers = {ShaderModifier::CircleMask}; }, {4, kHeight / 2},
         qRgba(0, 0, 0, 0), 0},
        {"circle mask: a true circle, its diameter the plane's height",
         [](SceneNode& n) { n.geometry->shaderModifiers = {ShaderModifier::CircleMask}; },
         {kWidth / 2 + kHeight / 2 - 3, kHeight / 2}, qRgba(255, 255, 255, 255), 0},
        {"chroma key of white keys it out",
         [](SceneNode& n) {
             ChromaKeyFilter::Parameters p;
             p.chromaKey = ChromaKeyFilter::chroma(Qt::white);
             ChromaKeyFilter::applyShader(n, p);
         },
         {kWidth / 2, kHeight / 2}, qRgba(0, 0, 0, 0), 2},
        {"chroma key of green keeps white",
         [](SceneNode& n) {
             ChromaKeyFilter::Parameters p;
             p.chromaKey = ChromaKeyFilter::chroma(Qt::green);
             ChromaKeyFilter::applyShader(n, p);
         },
         {kWidth / 2, kHeight / 2}, qRgba(255, 255, 255, 255), 2},
        {"lookup table filter grades the picture",
         [invert](SceneNode& n) {
             n.material->filters.push_back({SceneFilter::Kind::LookupTable, QStringLiteral("lut"), invert});
         },
         {kWidth / 2, kHeight / 2}, qRgba(0, 0, 0, 255), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = plane(QColor(255, 255, 255));
        c.setUp(*node);
        expectPixelNear(render().pixel(c.where), c.expected, c.tolerance, c.tolerance);
        node->removeFromParent();
    }
}

TEST_F(SceneGraphRendererTest, EveryFrameStartsFromTransparentWhateverItsFirstPlane)
{
    // A frame that leaves the target full of blue, then frames whose first plane does not
    // write every pixel opaquely: nothing of the blue may show through.
    auto blue = plane(QColor(0, 0, 255));
    render();
    blue->removeFromParent();

    auto small = plane(QColor(255, 0, 0), 0, 0.5f);
    QImage out = render();
    EXPECT_EQ(out.pixel(1, 1), qRgba(0, 0, 0, 0)) << "beside a plane that does not fill the frame";
    EXPECT_EQ(out.pixel(kWidth / 2, kHeight / 2), qRgba(255, 0, 0, 255));
    small->removeFromParent();

    auto half = plane(QColor(255, 0, 0));
    half->opacity = 0.5f;
    out = render();
    const QRgb middle = out.pixel(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(qAlpha(middle), 128, 1) << "a half-transparent first plane is not blended over the last frame";
    EXPECT_EQ(qBlue(middle), 0);
    EXPECT_EQ(qAlpha(out.pixel(1, 1)), qAlpha(middle));
}

TEST_F(SceneGraphRendererTest, MostlyTransparentPicturesShowJustTheirVisibleTexels)
{
    plane(QColor(255, 0, 0));
    QImage picture(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    auto overlay = plane(picture, 0.0001f);
    QImage out = render();
    EXPECT_EQ(out.pixel(kWidth / 2, kHeight / 2), qRgba(255, 0, 0, 255)) << "a transparent picture draws nothing";

    // Visible texels at opposite corners and one half-transparent one in between: the
    // drawn part spans them all, and the transparent texels leave the red as it was.
    picture.setPixel(kWidth - 1, 0, qRgba(255, 255, 255, 255));
    picture.setPixel(0, kHeight - 1, qRgba(0, 0, 255, 255));
    picture.setPixel(20, 10, qRgba(0, 0, 128, 128));
    overlay->material->setContents(picture);
    out = render();
    const struct {
        QPoint where;
        QRgb expected;
    } cases[] = {
        {{kWidth - 1, 0}, qRgba(255, 255, 255, 255)},
        {{0, kHeight - 1}, qRgba(0, 0, 255, 255)},
        {{kWidth / 2, kHeight / 2}, qRgba(255, 0, 0, 255)},
        {{1, 1}, qRgba(255, 0, 0, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.where.x()).arg(c.where.y()).toStdString());
        expectPixelNear(out.pixel(c.where), c.expected, 3);
    }
    // Over red, half blue: (127, 0, 128).
    const QRgb between = out.pixel(20, 10);
    EXPECT_NEAR(qRed(between), 127, 3);
    EXPECT_NEAR(qBlue(between), 128, 3);

    // A visible texel alone in the middle of a row is found too.
    picture.fill(Qt::transparent);
    picture.setPixel(40, 20, qRgba(0, 255, 0, 255));
    overlay->material->setContents(picture);
    out = render();
    EXPECT_NEAR(qGreen(out.pixel(40, 20)), 255, 3);
    EXPECT_EQ(out.pixel(10, 20), qRgba(255, 0, 0, 255));
}

TEST_F(SceneGraphRendererTest, APictureOfBandsFarApartIsDrawnOnceInEachAndNotBetween)
{
    // Half-transparent blue in the top rows, in two rows close together (one band) and in
    // the bottom rows, each blended once over red; the rows between stay red.
    plane(QColor(255, 0, 0));
    QImage picture(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const auto bandRow = [](int y) { return y <= 2 || y == 12 || y == 16 || y >= 33; };
    for (int y = 0; y < kHeight; ++y)
        if (bandRow(y))
            for (int x = 4 + y % 3; x < kWidth - 6; ++x) picture.setPixel(x, y, qRgba(0, 0, 128, 128));
    plane(picture, 0.0001f);
    const QImage out = render();
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool covered = qAlpha(picture.pixel(x, y)) > 0;
            const QRgb got = out.pixel(x, y);
            // Over red, half blue: (127, 0, 128); drawn twice it would be (63, 0, 192).
            const int red = covered ? 127 : 255, blue = covered ? 128 : 0;
            if (std::abs(qRed(got) - red) > 3 || std::abs(qBlue(got) - blue) > 3 || qGreen(got) > 3) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(SceneGraphRendererTest, AFrameShownAtHalfItsSizeShowsTheMeanOfEachTwoByTwo)
{
    // Shown at half size, a frame goes up halved: each pixel is the mean of the 2 x 2
    // texels under it, the top stays up, and texels alone in a transparent frame (its
    // last column and row too) are not cropped away.
    plane(QColor(0, 0, 0));
    auto frame = PixelBuffer::create({PixelFormat::BGRA, 2 * kWidth, 2 * kHeight});
    frame->fill(0x00000000);
    auto set = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::uint8_t* texel = frame->planeData(0) + std::size_t(y) * frame->bytesPerRow(0) + 4 * x;
        texel[0] = b, texel[1] = g, texel[2] = r, texel[3] = 255;
    };
    set(101, 51, 255, 255, 255);
    set(2 * kWidth - 1, 2 * kHeight - 1, 255, 0, 0);
    set(20, 0, 255, 0, 0), set(21, 0, 0, 0, 255), set(20, 1, 255, 0, 0), set(21, 1, 0, 0, 255);
    plane(frame, 0.0001f);
    const QImage out = render();
    const struct {
        QPoint where;
        QRgb expected;
    } cases[] = {
        {{50, 25}, qRgb(64, 64, 64)},
        {{kWidth - 1, kHeight - 1}, qRgb(64, 0, 0)},
        {{10, 0}, qRgb(128, 0, 128)},
        {{30, 20}, qRgb(0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.where.x()).arg(c.where.y()).toStdString());
        expectPixelNear(out.pixel(c.where), c.expected, 2);
    }
}

TEST_F(SceneGraphRendererTest, AFirstPlaneShownTexelForTexelLeavesItsPictureExactly)
{
    // A program-sized target in the frames' byte order, as the program frame has: a first
    // plane showing a frame of that size one texel per pixel writes it as it is
    // (half-transparent texels too), and what is drawn after blends over it.
    target = std::make_unique<RenderTarget>(kWidth, kHeight, GL_BGRA_EXT);
    const PixelBufferRef frame = frameOf([](int x, int y) {
        const int alpha = x < 8 ? 128 : 255;
        return std::array<std::uint8_t, 4>{std::uint8_t(x * 3 % (alpha + 1)), std::uint8_t(y * 7 % (alpha + 1)), 0,
                                           std::uint8_t(alpha)};
    });
    auto first = plane(frame);
    // Half-transparent half red: premultiplied, a quarter of full red.
    auto over = plane(QColor::fromRgbF(0.5f, 0, 0, 0.5f), 0.0001f, 0.25f);
    QImage out = render();
    const QImage expected = frame->toImage();
    EXPECT_EQ(out.pixel(1, 1), expected.pixel(1, 1));
    EXPECT_EQ(out.pixel(kWidth - 1, kHeight - 1), expected.pixel(kWidth - 1, kHeight - 1));
    const QRgb middle = out.pixel(kWidth / 2, kHeight / 2);
    const QRgb beneath = expected.pixel(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(qRed(middle), 64, 2);
    EXPECT_NEAR(qGreen(middle), qGreen(beneath) / 2, 2);
    EXPECT_EQ(qAlpha(middle), 255);

    // Not at full opacity, the first plane is drawn by its program.
    first->opacity = 0.5f;
    over->hidden = true;
    out = render();
    EXPECT_NEAR(qAlpha(out.pixel(kWidth - 1, kHeight - 1)), 128, 1);
}

TEST_F(SceneGraphRendererTest, AFrameDrawnOverAFrameInMemoryIsTheWholePicture)
{
    // The program's frames: a frame in memory as the first plane, shown texel for texel,
    // goes into the drawn frame as it is, and only what is drawn over it comes from the
    // target. Each scene must come out exactly as the whole target drawn and read back,
    // whatever the target and the frame held before.
    target = std::make_unique<RenderTarget>(kWidth, kHeight, GL_BGRA_EXT);
    const PixelBufferRef frame = frameOf([](int x, int y) {
        const int alpha = y < 4 ? 96 : 255;
        return std::array<std::uint8_t, 4>{std::uint8_t(x * 5 % (alpha + 1)), std::uint8_t(y * 7 % (alpha + 1)),
                                           std::uint8_t((x + y) % (alpha + 1)), std::uint8_t(alpha)};
    });
    // Premultiplied, of every alpha, transparent at the left (whole runs of texels).
    const PixelBufferRef overlay = frameOf([](int x, int y) {
        const int alpha = x < 9 ? 0 : (x * 37 + y * 11) % 256;
        return std::array<std::uint8_t, 4>{std::uint8_t(alpha * 3 / 4), std::uint8_t(alpha / 2),
                                           std::uint8_t(alpha * y / kHeight), std::uint8_t(alpha)};
    });
    QImage margined(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    margined.fill(Qt::transparent);
    for (int x = 30; x < 40; ++x) margined.setPixel(x, 6, qRgba(0, 0, 200, 200));

    using Nodes = std::vector<std::shared_ptr<SceneNode>>;
    const struct {
        const char* scene;
        std::function<void(Nodes&)> build;
    } cases[] = {
        {"the frame alone", [&](Nodes& nodes) { nodes.push_back(plane(frame)); }},
        {"a half-transparent plane over it",
         [&](Nodes& nodes) {
             nodes.push_back(plane(frame));
             nodes.push_back(plane(QColor::fromRgbF(0.5f, 0, 0, 0.5f), 0.0001f, 0.3f));
         }},
        {"two planes overlapping over it",
         [&](Nodes& nodes) {
             nodes.push_back(plane(frame));
             auto left = plane(QColor(0, 200, 0), 0.0001f, 0.4f);
             left->position.setX(-0.2f);
             auto right = plane(QColor::fromRgbF(0, 0, 0.4f, 0.4f), 0.0002f, 0.4f);
             right->position.setX(0.1f);
             nodes.insert(nodes.end(), {left, right});
         }},
        {"a turned plane, partly off the frame",
         [&](Nodes& nodes) {
             nodes.push_back(plane(frame));
             auto turned = plane(QColor(250, 250, 0), 0.1f, 0.6f);
             turned->rotation = QQuaternion::fromEulerAngles(0, 50, 20);
             turned->position.setX(0.7f);
             nodes.push_back(turned);
         }},
        {"a picture with transparent margins over it",
         [&](Nodes& nodes) {
             nodes.push_back(plane(frame));
             nodes.push_back(plane(margined, 0.0001f));
         }},
        {"a glowing plane with a child, over it",
         [&](Nodes& nodes) {
             nodes.push_back(plane(frame));
             auto glowing = plane(QColor(0, 120, 250), 0.0001f, 0.3f);
             glowing->material->filters.push_back({SceneFilter::Kind::Bloom, QStringLiteral("glow"), nullptr, 3, 2});
             auto child = plane(QColor(250, 250, 250), 0, 0.2f);
             child->removeFromParent();
             child->position = QVector3D(0.3f, 0.1f, 0.0001f);
             glowing->addChild(child);
             nodes.push_back(glowing);
         }},
        {"a translucent frame over it, texel for texel",
         [&](Nodes& nodes) {
             nodes.push_back(plane(frame));
             nodes.push_back(plane(overlay, 0.0001f));
         }},
        {"a translucent frame at half its size over it",
         [&](Nodes& nodes) {
             nodes.push_back(plane(frame));
             nodes.push_back(plane(overlay, 0.0001f, 0.5f));
         }},
        {"a translucent frame over a plane drawn over it",
         [&](Nodes& nodes) {
             nodes.push_back(plane(frame));
             nodes.push_back(plane(QColor::fromRgbF(0, 0.6f, 0, 0.6f), 0.00005f, 0.4f));
             nodes.push_back(plane(overlay, 0.0001f));
         }},
        {"a plane over a translucent frame over it",
         [&](Nodes& nodes) {
             nodes.push_back(plane(frame));
             nodes.push_back(plane(overlay, 0.0001f));
             auto right = plane(QColor::fromRgbF(0, 0, 0.4f, 0.4f), 0.0002f, 0.4f);
             right->position.setX(0.3f);
             nodes.push_back(right);
         }},
        {"a frame at half opacity, drawn by its program",
         [&](Nodes& nodes) {
             nodes.push_back(plane(frame));
             nodes.back()->opacity = 0.5f;
             nodes.push_back(plane(QColor(0, 200, 0), 0.0001f, 0.4f));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // Leave the target full of a colour no scene has.
        auto stale = plane(QColor(255, 0, 255));
        renderer->render(scene, *target);
        stale->removeFromParent();

        Nodes nodes;
        c.build(nodes);
        // The frame holds an older picture too (frames are drawn into again): none of it
        // may show through.
        auto drawn = PixelBuffer::create({PixelFormat::BGRA, kWidth, kHeight});
        drawn->fill(0xffff00ff);
        drawn->setPresentationTime(MediaTime::fromSeconds(7, 30));
        ASSERT_TRUE(renderer->render(scene, *target, *drawn));
        EXPECT_EQ(drawn->presentationTime(), MediaTime::fromSeconds(7, 30)) << "the drawn frame keeps its own time";

        RenderTarget whole(kWidth, kHeight, GL_BGRA_EXT);
        renderer->render(scene, whole);
        auto expected = PixelBuffer::create({PixelFormat::BGRA, kWidth, kHeight});
        ASSERT_TRUE(PixelReadback::readNow(whole, *expected));
        const QImage got = drawn->toImage(), want = expected->toImage();
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (got.pixel(x, y) != want.pixel(x, y) && differing++ < 3)
                    ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << got.pixel(x, y) << " not "
                                  << want.pixel(x, y);
        EXPECT_EQ(differing, 0);
        for (auto& node : nodes) node->removeFromParent();
    }

    auto wrongSize = PixelBuffer::create({PixelFormat::BGRA, kWidth / 2, kHeight});
    EXPECT_FALSE(renderer->render(scene, *target, *wrongSize));
}

TEST_F(SceneGraphRendererTest, AFrameStretchedOverAFrameInMemoryIsSampledAsTheGpuSamplesIt)
{
    // A translucent frame shown upright at other than one texel per pixel over the
    // program's frame is sampled and blended in memory: the picture must be the whole
    // target drawn and read back, to a rounding step of the linear filter's weights.
    target = std::make_unique<RenderTarget>(kWidth, kHeight, GL_BGRA_EXT);
    const PixelBufferRef frame = frameOf([](int x, int y) {
        return std::array<std::uint8_t, 4>{std::uint8_t(x * 5), std::uint8_t(y * 7), std::uint8_t(x + y), 255};
    });
    const PixelBufferRef overlay = frameOf([](int x, int y) {
        const int alpha = x < 9 ? 0 : (x * 37 + y * 11) % 256;
        return std::array<std::uint8_t, 4>{std::uint8_t(alpha * 3 / 4), std::uint8_t(alpha / 2),
                                           std::uint8_t(alpha * y / kHeight), std::uint8_t(alpha)};
    });
    const struct {
        const char* shown;
        float scale;
        QPointF offset;
    } cases[] = {
        {"a little larger, off the pixel grid", 1.02f, {0.013f, -0.021f}},
        {"smaller, sampled down", 0.8f, {-0.1f, 0.05f}},
        {"at under half its size, halved first", 0.37f, {0.2f, 0.1f}},
        {"larger than the frame, its edges cut off", 1.3f, {0.05f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        auto under = plane(frame);
        auto over = plane(overlay, 0.0001f, c.scale);
        over->position.setX(float(c.offset.x()));
        over->position.setY(float(c.offset.y()));
        auto drawn = PixelBuffer::create({PixelFormat::BGRA, kWidth, kHeight});
        drawn->fill(0xffff00ff);
        ASSERT_TRUE(renderer->render(scene, *target, *drawn));
        RenderTarget whole(kWidth, kHeight, GL_BGRA_EXT);
        renderer->render(scene, whole);
        auto expected = PixelBuffer::create({PixelFormat::BGRA, kWidth, kHeight});
        ASSERT_TRUE(PixelReadback::readNow(whole, *expected));
        const QImage got = drawn->toImage(), want = expected->toImage();
        int worst = 0, differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
                const int step = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                           std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                worst = std::max(worst, step);
                if (step > 0) ++differing;
            }
        EXPECT_LE(worst, 2) << differing << " pixels differ";
        // Something of the overlay shows, and the frame around it is the frame's own.
        EXPECT_NE(got.pixel(kWidth / 2, kHeight / 2), frame->toImage().pixel(kWidth / 2, kHeight / 2));
        under->removeFromParent();
        over->removeFromParent();
    }
}

TEST_F(SceneGraphRendererTest, AGlowReachesBeyondTheNodeAndTakesInItsChildren)
{
    // A small plane with a child beside it, the plane's material glowing, and a plane of
    // their own size that does not glow further off.
    auto glowing = plane(QColor(255, 255, 255), 0, 0.2f);
    glowing->position.setX(-0.1f);
    auto child = plane(QColor(255, 255, 255), 0, 0.2f);
    child->removeFromParent();
    child->position = QVector3D(0.45f, 0, 0.0001f);
    glowing->addChild(child);
    auto plain = plane(QColor(255, 255, 255), 0, 0.2f);
    plain->position.setX(-0.65f);
    // Each plane is 7.2 pixels high about row 18: row 11 lies 3 pixels above them.
    const int above = 11;
    const int overGlowing = 28, overChild = 44, overPlain = 8;

    const struct {
        float intensity;
        float radius;
        bool glows;
    } cases[] = {{4, 2, true}, {1, 2, true}, {0, 2, false}, {4, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "intensity " << c.intensity << ", radius " << c.radius);
        glowing->material->filters = {
            {SceneFilter::Kind::Bloom, QStringLiteral("glow"), nullptr, c.intensity, c.radius}};
        const QImage out = render();
        for (int x : {overGlowing, overChild}) {
            if (c.glows)
                EXPECT_GT(qAlpha(out.pixel(x, above)), 8) << x;
            else
                EXPECT_EQ(qAlpha(out.pixel(x, above)), 0) << x;
            expectPixelNear(out.pixel(x, kHeight / 2), qRgba(255, 255, 255, 255), 0);
        }
        EXPECT_EQ(qAlpha(out.pixel(overPlain, above)), 0);
        expectPixelNear(out.pixel(overPlain, kHeight / 2), qRgba(255, 255, 255, 255), 0);
    }
    // A stronger glow reaches further.
    glowing->material->filters = {{SceneFilter::Kind::Bloom, QStringLiteral("glow"), nullptr, 1, 2}};
    const int weak = qAlpha(render().pixel(overGlowing, above));
    glowing->material->filters = {{SceneFilter::Kind::Bloom, QStringLiteral("glow"), nullptr, 4, 2}};
    EXPECT_GT(qAlpha(render().pixel(overGlowing, above)), weak + 20);
}

TEST_F(SceneGraphRendererTest, AFrameThatChangesShowsItsNewTexelsWhereverItIsDrawn)
{
    // A frame's texels go to the GPU only once it draws them: each new frame of a plane
    // shows whether the plane was last drawn on the GPU or into a frame in memory.
    target = std::make_unique<RenderTarget>(kWidth, kHeight, GL_BGRA_EXT);
    auto solid = [](int width, int height, std::array<std::uint8_t, 4> bgra) {
        auto frame = PixelBuffer::create({PixelFormat::BGRA, width, height});
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                std::copy(bgra.begin(), bgra.end(), frame->planeData(0) + std::size_t(y) * frame->bytesPerRow(0) + 4 * x);
        return frame;
    };
    const std::array<std::uint8_t, 4> red{0, 0, 255, 255}, blue{255, 0, 0, 255}, green{0, 255, 0, 255};
    auto base = plane(solid(kWidth, kHeight, {0, 0, 0, 255}));
    const QPoint middle(kWidth / 2, kHeight / 2);
    auto drawnInMemory = [&] {
        auto frame = PixelBuffer::create({PixelFormat::BGRA, kWidth, kHeight});
        EXPECT_TRUE(renderer->render(scene, *target, *frame));
        return frame->toImage().pixel(middle);
    };
    const struct {
        const char* shown;
        int size;   // the frame's, in target sizes
        float scale;
        float opacity;
    } cases[] = {
        {"at its size, texel for texel", 1, 1, 1},
        {"at its size, half transparent", 1, 1, 0.5f},
        {"halved", 2, 0.5f, 1},
        {"halved, half transparent", 2, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        auto shown = plane(solid(c.size * kWidth, c.size * kHeight, red), 0.0001f, c.scale);
        shown->opacity = c.opacity;
        const int part = int(std::lround(255 * c.opacity));
        expectPixelNear(render().pixel(middle), qRgb(part, 0, 0), 2);
        shown->material->setContents(solid(c.size * kWidth, c.size * kHeight, blue));
        expectPixelNear(drawnInMemory(), qRgb(0, 0, part), 2);
        shown->material->setContents(solid(c.size * kWidth, c.size * kHeight, green));
        expectPixelNear(drawnInMemory(), qRgb(0, part, 0), 2);
        {
            SCOPED_TRACE("the frame last drawn in memory, now on the GPU");
            expectPixelNear(render().pixel(middle), qRgb(0, part, 0), 2);
        }
        shown->material->setContents(solid(c.size * kWidth, c.size * kHeight, red));
        expectPixelNear(render().pixel(middle), qRgb(part, 0, 0), 2);
        shown->removeFromParent();
    }
}

TEST_F(SceneGraphRendererTest, AKeyedFrameShownAtHalfSizeIsKeyedAndGradedAsItChanges)
{
    // A camera frame twice the target's size, keyed and graded (a software renderer works
    // the key out in memory); each change of the frame or of the key shows in the next
    // frame drawn, and nothing of an earlier frame stays behind.
    plane(QColor(40, 40, 40));
    const auto invert = std::make_shared<const LookupTable>(
        LookupTable::fromCube(QString::fromUtf8(test::readFixture(QStringLiteral("render/invert-3.cube")))));
    auto camera = [](QRect subject) {
        QImage image(2 * kWidth, 2 * kHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(qRgb(0, 255, 0));
        for (int y = subject.top(); y <= subject.bottom(); ++y)
            for (int x = subject.left(); x <= subject.right(); ++x) image.setPixel(x, y, qRgb(255, 0, 0));
        return PixelBuffer::fromImage(image);
    };
    auto keyed = plane(camera(QRect(40, 20, 40, 32)), 0.0001f);
    keyed->material->filters.push_back({SceneFilter::Kind::LookupTable, QStringLiteral("lut"), invert});
    ChromaKeyFilter::Parameters p;
    p.chromaKey = ChromaKeyFilter::chroma(Qt::green);
    ChromaKeyFilter::applyShader(*keyed, p);

    const QRgb grey = qRgb(40, 40, 40), cyan = qRgb(0, 255, 255);
    const QPoint subject(30, 18), corner(5, 4);
    auto expectAt = [&](const char* when, QPoint where, QRgb expected) {
        SCOPED_TRACE(when);
        expectPixelNear(render().pixel(where), expected, 3);
    };
    expectAt("the subject, graded", subject, cyan);
    expectAt("the screen, keyed away", corner, grey);

    keyed->geometry->shaderValues[QStringLiteral("opacity")] = 0.5f;
    expectAt("the key's opacity changed on the same frame", subject, qRgb(20, 148, 148));

    keyed->geometry->shaderValues[QStringLiteral("opacity")] = 1.0f;
    keyed->material->setContents(camera(QRect(0, 0, 24, 16)));
    expectAt("where the subject was", subject, grey);
    expectAt("where it is now", corner, cyan);

    keyed->material->filters.clear();
    expectAt("the grade taken away", corner, qRgb(255, 0, 0));

    keyed->material->setContents(camera(QRect()));
    expectAt("nothing kept", corner, grey);
}
