#include "app/render/QuadRenderer.h"

#include "platform/gpu/PixelReadback.h"
#include "platform/media/PixelBuffer.h"
#include "tests/platform/gpu/GpuTestContext.h"

#include <gtest/gtest.h>

using namespace vantle;

namespace {

class QuadRendererTest : public ::testing::Test {
protected:
    void SetUp() override { test::gpuContext(); }

    QImage read(const RenderTarget& target)
    {
        auto frame = PixelBuffer::create({PixelFormat::BGRA, target.width(), target.height()});
        EXPECT_TRUE(PixelReadback::readNow(target, *frame));
        return frame->toImage();
    }

    // A 2 x 2 texture: red, green / blue, white (all opaque).
    std::unique_ptr<Texture2D> quadrants()
    {
        QImage image(2, 2, QImage::Format_ARGB32_Premultiplied);
        image.setPixel(0, 0, qRgba(255, 0, 0, 255));
        image.setPixel(1, 0, qRgba(0, 255, 0, 255));
        image.setPixel(0, 1, qRgba(0, 0, 255, 255));
        image.setPixel(1, 1, qRgba(255, 255, 255, 255));
        auto texture = std::make_unique<Texture2D>();
        texture->upload(image);
        return texture;
    }
};

} // namespace

TEST_F(QuadRendererTest, TexturedAndSolidQuadsLandWhereTheirRectanglesSay)
{
    RenderTarget target(8, 8);
    QuadRenderer renderer(target);
    const auto texture = quadrants();
    renderer.beginPass();
    // The whole texture into the top-left 4 x 4 pixels, yellow at the bottom right.
    renderer.draw(quadTextureCoordinates({2, 2}, {0, 0, 2, 2}), texture.get(), {0, 0, 4, 4}, {8, 8}, 1);
    renderer.drawSolidColor({4, 4, 4, 4}, {8, 8}, QVector4D(1, 1, 0, 1));
    const QImage out = read(target);

    EXPECT_EQ(out.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(out.pixel(3, 0), qRgba(0, 255, 0, 255));
    EXPECT_EQ(out.pixel(0, 3), qRgba(0, 0, 255, 255));
    EXPECT_EQ(out.pixel(3, 3), qRgba(255, 255, 255, 255));
    EXPECT_EQ(out.pixel(5, 5), qRgba(255, 255, 0, 255));
    EXPECT_EQ(out.pixel(7, 7), qRgba(255, 255, 0, 255));
    EXPECT_EQ(out.pixel(6, 1), qRgba(0, 0, 0, 0)) << "the pass starts transparent";
    EXPECT_EQ(out.pixel(1, 6), qRgba(0, 0, 0, 0));
}

TEST_F(QuadRendererTest, HalfTransparentQuadsBlendOverWhatIsThere)
{
    RenderTarget target(4, 4);
    QuadRenderer renderer(target);
    renderer.beginPass();
    renderer.drawSolidColor({0, 0, 4, 4}, {4, 4}, QVector4D(0, 0, 1, 1));   // opaque blue
    renderer.drawSolidColor({0, 0, 2, 4}, {4, 4}, QVector4D(1, 0, 0, 0.5f)); // half red, left half

    // A premultiplied half-transparent white picture at opacity 0.5 on the right half.
    QImage white(1, 1, QImage::Format_ARGB32_Premultiplied);
    white.setPixel(0, 0, qRgba(128, 128, 128, 128));
    Texture2D texture;
    texture.upload(white);
    renderer.draw(std::nullopt, &texture, {2, 0, 2, 4}, {4, 4}, 0.5f);

    const QImage out = read(target);
    const QRgb left = out.pixel(0, 0);
    EXPECT_NEAR(qRed(left), 128, 1);
    EXPECT_NEAR(qBlue(left), 127, 1);
    EXPECT_EQ(qAlpha(left), 255) << "over an opaque picture the result stays opaque";
    const QRgb right = out.pixel(3, 3);
    // source 0.25 white at alpha 0.25 over blue: 0.25 + 0.75 x blue.
    EXPECT_NEAR(qRed(right), 64, 1);
    EXPECT_NEAR(qBlue(right), 255, 1);
    EXPECT_EQ(qAlpha(right), 255);

    // Over transparent black the alpha is the source's alpha, colour premultiplied.
    renderer.beginPass();
    renderer.drawSolidColor({0, 0, 4, 4}, {4, 4}, QVector4D(1, 0, 0, 0.5f));
    const QRgb alone = read(target).pixel(1, 1);
    EXPECT_NEAR(qAlpha(alone), 128, 1);
    EXPECT_NEAR(qRed(alone), 128, 1);
}

TEST_F(QuadRendererTest, GeometryIsReusedOnlyForTheSameQuad)
{
    RenderTarget target(8, 8);
    QuadRenderer renderer(target);
    const auto texture = quadrants();
    renderer.beginPass();
    renderer.draw(std::nullopt, texture.get(), {0, 0, 8, 8}, {8, 8}, 1);
    EXPECT_EQ(renderer.geometryUploads(), 1);
    renderer.draw(std::nullopt, nullptr, {0, 0, 8, 8}, {8, 8}, 1);
    EXPECT_EQ(renderer.geometryUploads(), 1) << "same rectangle: no new geometry";

    // A solid quad in between: the next textured quad at the earlier rectangle builds
    // its geometry again and lands at its own rectangle.
    renderer.beginPass();
    renderer.draw(std::nullopt, nullptr, {0, 0, 4, 4}, {8, 8}, 1);
    renderer.drawSolidColor({4, 4, 4, 4}, {8, 8}, QVector4D(0, 1, 1, 1));
    const int before = renderer.geometryUploads();
    renderer.draw(std::nullopt, nullptr, {0, 0, 4, 4}, {8, 8}, 1);
    EXPECT_EQ(renderer.geometryUploads(), before + 1);
    QImage out = read(target);
    EXPECT_EQ(out.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(out.pixel(6, 6), qRgba(0, 255, 255, 255));
    EXPECT_EQ(out.pixel(6, 1), qRgba(0, 0, 0, 0));

    // Other texture coordinates at the same rectangle are not drawn with the old ones.
    renderer.beginPass();
    renderer.draw(std::nullopt, nullptr, {0, 0, 8, 8}, {8, 8}, 1);
    const QVector2D whiteTexel(0.75f, 0.75f);
    renderer.draw(QuadTextureCoordinates{whiteTexel, whiteTexel, whiteTexel, whiteTexel}, nullptr, {0, 0, 8, 8}, {8, 8}, 1);
    out = read(target);
    EXPECT_EQ(out.pixel(0, 0), qRgba(255, 255, 255, 255)) << "the white texel fills the output";
}
