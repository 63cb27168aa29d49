/*
 * Sends generated frames and images through a texture, a render target and a read-back, and
 * compares what comes out with what went in. The usual path is upload, then test::copyTexture into
 * a target of the same size, then PixelReadback, either in one call with readNow or split into
 * start and take. The remaining tests cover refusals: unsuitable uploads, read-backs into frames
 * of another size, a full ring of pending reads, and copies between unlike textures. The fixture
 * obtains the GPU context before each body runs.
 */
#include "platform/gpu/Texture2D.h"

#include "platform/gpu/PixelReadback.h"
#include "platform/media/PixelBuffer.h"
#include "tests/platform/gpu/GpuTestContext.h"

#include <gtest/gtest.h>

using namespace vantle;

namespace {

// Every pixel different, premultiplied (colour never above alpha).
PixelBufferRef pattern(int width, int height)
{
    auto frame = PixelBuffer::create({PixelFormat::BGRA, width, height});
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = frame->planeData(0) + std::size_t(y) * frame->bytesPerRow(0);
        for (int x = 0; x < width; ++x) {
            // Alpha stays within 128 to 255, and taking each colour modulo alpha + 1 keeps it at
            // or below alpha. At x=20, y=0, alpha is 128 + 140 % 128 = 140, blue is 260 % 141 =
            // 119, green 0 and red 100.
            const std::uint8_t alpha = std::uint8_t(128 + (x * 7 + y * 3) % 128);
            row[4 * x + 0] = std::uint8_t((x * 13) % (alpha + 1));        // blue
            row[4 * x + 1] = std::uint8_t((y * 29) % (alpha + 1));        // green
            row[4 * x + 2] = std::uint8_t((x * 5 + y * 11) % (alpha + 1)); // red
            row[4 * x + 3] = alpha;
        }
    }
    return frame;
}

// Compares only width * 4 bytes of each row, so the two buffers may differ in stride and padding.
// A geometry mismatch returns from this helper alone; the calling test carries on.
void expectSamePixels(const PixelBuffer& a, const PixelBuffer& b)
{
    ASSERT_EQ(a.geometry(), b.geometry());
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.planeData(0) + std::size_t(y) * a.bytesPerRow(0),
                        b.planeData(0) + std::size_t(y) * b.bytesPerRow(0), std::size_t(a.width()) * 4) != 0)
            ++differing;
    EXPECT_EQ(differing, 0) << "rows that differ";
}

class Texture2DTest : public ::testing::Test {
protected:
    void SetUp() override { test::gpuContext(); }
};

} // namespace

TEST_F(Texture2DTest, UploadAndReadBackGiveTheSamePixels)
{
    // 37 wide: rows of the frame are padded to 16 bytes, so strides differ from width.
    const auto frame = pattern(37, 21);
    Texture2D texture;
    ASSERT_TRUE(texture.upload(*frame));
    EXPECT_EQ(texture.size(), QSize(37, 21));

    RenderTarget target(37, 21);
    test::copyTexture(texture, target);

    PixelBufferPool pool({PixelFormat::BGRA, 37, 21}, 1, 2);
    const PixelBufferRef now = PixelReadback::readNow(target, pool);
    ASSERT_TRUE(now);
    expectSamePixels(*now, *frame);

    PixelReadback readback;
    // The time given here travels with the pending read and must reappear on the frame that take
    // returns.
    ASSERT_TRUE(readback.start(target, MediaTime{7, 30}));
    const PixelBufferRef later = readback.take(pool, true);
    ASSERT_TRUE(later);
    expectSamePixels(*later, *frame);
    EXPECT_EQ(later->presentationTime(), (MediaTime{7, 30}));
}

TEST_F(Texture2DTest, TopRowComesFirstInImagesAndReadBacks)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    // Only row 0 is red, so a vertical flip anywhere on the way would put blue at y=0 and red at
    // y=3.
    for (int x = 0; x < 4; ++x) image.setPixel(x, 0, qRgba(255, 0, 0, 255));
    Texture2D texture;
    ASSERT_TRUE(texture.upload(image));
    RenderTarget target(4, 4);
    test::copyTexture(texture, target);
    auto frame = PixelBuffer::create({PixelFormat::BGRA, 4, 4});
    ASSERT_TRUE(PixelReadback::readNow(target, *frame));
    const QImage back = frame->toImage();
    EXPECT_EQ(back.pixel(1, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(back.pixel(1, 3), qRgba(0, 0, 255, 255));
}

TEST_F(Texture2DTest, AFrameOfAnotherSizeReallocates)
{
    Texture2D texture;
    const auto small = pattern(8, 8);
    const auto large = pattern(64, 40);
    ASSERT_TRUE(texture.upload(*small));
    // Later counts are compared with this one, so the test doesn't depend on how many allocations
    // a first upload makes.
    const int afterFirst = texture.allocationCount();
    ASSERT_TRUE(texture.upload(*small));
    EXPECT_EQ(texture.allocationCount(), afterFirst) << "same size reuses the storage";
    ASSERT_TRUE(texture.upload(*large));
    EXPECT_EQ(texture.size(), QSize(64, 40));
    EXPECT_GT(texture.allocationCount(), afterFirst);

    RenderTarget target(64, 40);
    test::copyTexture(texture, target);
    auto back = PixelBuffer::create({PixelFormat::BGRA, 64, 40});
    ASSERT_TRUE(PixelReadback::readNow(target, *back));
    expectSamePixels(*back, *large);
}

TEST_F(Texture2DTest, RefusesWhatItCannotHold)
{
    Texture2D texture;
    auto nv12 = PixelBuffer::create({PixelFormat::NV12, 16, 16});
    EXPECT_FALSE(texture.upload(*nv12));
    EXPECT_FALSE(texture.upload(QImage()));
    // Four BGRA pixels need 16 bytes a row, and the call declares a stride of 8.
    std::uint8_t pixels[16] = {};
    EXPECT_FALSE(texture.uploadBGRA(pixels, 4, 1, 8)) << "rows shorter than the width";
    EXPECT_TRUE(texture.isEmpty());
}

TEST_F(Texture2DTest, ReadBackRefusesFramesOfAnotherSize)
{
    RenderTarget target(16, 8);
    target.clear(0, 0, 1, 1);
    // 8x16 holds the same 128 pixels as the 16x8 target, so comparing pixel counts alone would not
    // tell them apart.
    auto wrong = PixelBuffer::create({PixelFormat::BGRA, 8, 16});
    EXPECT_FALSE(PixelReadback::readNow(target, *wrong));

    PixelReadback readback(2);
    PixelBufferPool otherSize({PixelFormat::BGRA, 8, 8}, 1, 1);
    ASSERT_TRUE(readback.start(target));
    EXPECT_EQ(readback.take(otherSize, true), nullptr);
    EXPECT_EQ(readback.pendingCount(), 0) << "the read is dropped, not kept";

    // Both starts succeed only if the dropped read gave its slot back, since this ring holds two.
    ASSERT_TRUE(readback.start(target));
    ASSERT_TRUE(readback.start(target));
    EXPECT_FALSE(readback.start(target)) << "the ring is full";
    PixelBufferPool pool({PixelFormat::BGRA, 16, 8}, 1, 2);
    const auto first = readback.take(pool, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->toImage().pixel(3, 3), qRgba(0, 0, 255, 255));
}

TEST_F(Texture2DTest, ContentsAreCopiedOnlyBetweenTexturesOfOneSizeAndFormat)
{
    // Mesa's llvmpipe, the renderer of the machines the tests run on, has both.
    const GpuContext& gpu = *GpuContext::ofThisThread();
    ASSERT_TRUE(gpu.copyImage()) << gpu.renderer().toStdString() << " has no GL_EXT_copy_image";
    ASSERT_TRUE(gpu.canUploadBGRA()) << gpu.renderer().toStdString() << " has no GL_EXT_texture_format_BGRA8888";
    const auto frame = pattern(37, 21);
    Texture2D picture;
    ASSERT_TRUE(picture.upload(*frame));
    PixelBufferPool pool({PixelFormat::BGRA, 37, 21}, 1, 2);

    // Into a target of the picture's own format: every texel as it was.
    RenderTarget same(37, 21, GL_BGRA_EXT);
    ASSERT_TRUE(same.copyFrom(picture));
    const PixelBufferRef copied = PixelReadback::readNow(same, pool);
    ASSERT_TRUE(copied);
    expectSamePixels(*copied, *frame);

    // Another format or size is refused and leaves the target as it was.
    RenderTarget otherFormat(37, 21, GL_RGBA8);
    // A known solid blue makes it visible if the refused copy wrote to the target.
    otherFormat.clear(0, 0, 1, 1);
    // Differs from the picture in width only, as otherFormat differs in format only, so each
    // refusal has a single cause.
    RenderTarget otherSize(36, 21, GL_BGRA_EXT);
    EXPECT_FALSE(otherFormat.copyFrom(picture));
    EXPECT_FALSE(otherSize.copyFrom(picture));
    const PixelBufferRef untouched = PixelReadback::readNow(otherFormat, pool);
    ASSERT_TRUE(untouched);
    EXPECT_EQ(untouched->toImage().pixel(5, 5), qRgba(0, 0, 255, 255));
}
