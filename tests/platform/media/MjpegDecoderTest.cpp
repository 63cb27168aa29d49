#include "platform/media/MjpegDecoder.h"

#include "platform/media/PixelBufferPool.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vantle;

namespace {

QByteArray jpegOf(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPG", 95));
    return bytes;
}

const std::uint8_t* bytesOf(const QByteArray& data) { return reinterpret_cast<const std::uint8_t*>(data.constData()); }

// Frames the way a camera stream gives them: from a pool of the picture's size.
struct Frames {
    std::shared_ptr<PixelBufferPool> pool;
    int asked = 0;

    MjpegDecoder::FrameSource source()
    {
        return [this](PixelGeometry geometry) {
            ++asked;
            if (!pool || pool->geometry() != geometry) pool = std::make_shared<PixelBufferPool>(geometry, 3, 3);
            return pool->acquire();
        };
    }
};

void expectColour(const PixelBuffer& frame, QColor wanted)
{
    const QColor got = QColor::fromRgba(frame.toImage().pixel(frame.width() / 2, frame.height() / 2));
    EXPECT_LE(std::abs(got.red() - wanted.red()), 6) << got.name().toStdString();
    EXPECT_LE(std::abs(got.green() - wanted.green()), 6) << got.name().toStdString();
    EXPECT_LE(std::abs(got.blue() - wanted.blue()), 6) << got.name().toStdString();
    EXPECT_EQ(got.alpha(), 255);
}

} // namespace

// Pictures of both chroma layouts cameras use (4:2:0 from Qt's encoder, full-range 4:2:2
// as FFmpeg writes it) come out as BGRA of the picture's own size, in their colour and
// with the camera's time; padding after the end marker is no fault.
TEST(MjpegDecoderTest, DecodesIntoTheGivenFrame)
{
    const QColor blue(0x20, 0x80, 0xc0);
    struct Case {
        const char* name;
        QByteArray jpeg;
        QSize size;
    } cases[] = {
        {"4:2:0", jpegOf(QSize(160, 90), blue), QSize(160, 90)},
        {"4:2:2 full range", test::readFixture(QStringLiteral("media/camera-solid-422.jpg")), QSize(96, 64)},
        {"zero padded", jpegOf(QSize(160, 90), blue) + QByteArray(500, '\0'), QSize(160, 90)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.jpeg.isEmpty());
        MjpegDecoder decoder(QStringLiteral("Desk Cam"));
        Frames frames;
        const MediaTime time{1234, 30, MediaTime::Valid, 0};
        const PixelBufferRef frame = decoder.decode(bytesOf(c.jpeg), std::size_t(c.jpeg.size()), time, frames.source());
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->geometry(), (PixelGeometry{PixelFormat::BGRA, c.size.width(), c.size.height()}));
        EXPECT_EQ(frame->presentationTime(), time);
        expectColour(*frame, blue);
        EXPECT_EQ(decoder.droppedFrames(), 0u);
    }
}

// Broken pictures are dropped without a crash and counted; the log hears of the first
// and the tenth of 25, not of each; the next whole picture decodes as if nothing was.
TEST(MjpegDecoderTest, BrokenPicturesAreDroppedAndCounted)
{
    // A busy picture, so that most of its bytes are picture data, not tables.
    QImage noise(320, 240, QImage::Format_RGB32);
    std::uint32_t seed = 1;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) >> 8);
    QByteArray good;
    {
        QBuffer buffer(&good);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(noise.save(&buffer, "JPG", 90));
    }
    QByteArray scrambled = good;
    // Markers in the middle of the entropy-coded data: a picture no decoder can follow.
    for (qsizetype i = good.size() / 2; i < good.size() - 8; i += 7) {
        scrambled[i] = char(0xff);
        scrambled[i + 1] = char(0xc4);
    }
    const QByteArray cases[] = {
        good.left(good.size() / 2),                       // cut short by the bus
        good.left(good.size() - 2),                       // end marker lost
        good.mid(2),                                      // no start marker
        QByteArray(),                                     // nothing at all
        QByteArray("\xff\xd8\xff\xd9", 4),                // markers and nothing between
        QByteArray(4096, char(0x55)),                     // not a JPEG
        good.left(good.size() / 2) + QByteArray("\xff\xd9", 2),   // cut short, end marker added
        scrambled,
    };
    test::LogCapture log;
    MjpegDecoder decoder(QStringLiteral("Desk Cam"));
    Frames frames;
    std::uint64_t expected = 0;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(i);
            const QByteArray& bytes = cases[i];
            EXPECT_FALSE(decoder.decode(bytesOf(bytes), std::size_t(bytes.size()), MediaTime::invalid(), frames.source()));
            EXPECT_EQ(decoder.droppedFrames(), ++expected);
        }
    }
    EXPECT_FALSE(decoder.decode(nullptr, 0, MediaTime::invalid(), frames.source()));
    EXPECT_EQ(decoder.droppedFrames(), 25u);
    int lines = 0;
    for (const QString& line : log.lines()) lines += line.contains(QLatin1String("broken MJPEG frame"));
    EXPECT_EQ(lines, 2);
    EXPECT_TRUE(log.contains(QStringLiteral("Camera Desk Cam: 10 broken MJPEG frame(s) dropped so far")));

    const QByteArray red = jpegOf(QSize(320, 240), QColor(200, 40, 40));
    const PixelBufferRef frame = decoder.decode(bytesOf(red), std::size_t(red.size()), MediaTime::invalid(), frames.source());
    ASSERT_TRUE(frame);
    expectColour(*frame, QColor(200, 40, 40));
    EXPECT_EQ(decoder.droppedFrames(), 25u);
}

// A camera that changes its size mid-stream is asked for frames of the new size; a frame
// of any other shape is never written, and running out of frames is no broken picture.
TEST(MjpegDecoderTest, FramesFollowThePicturesSize)
{
    const QByteArray small = jpegOf(QSize(64, 48), Qt::white);
    const QByteArray large = jpegOf(QSize(128, 96), Qt::white);
    MjpegDecoder decoder(QStringLiteral("Desk Cam"));
    Frames frames;
    const auto decode = [&](const QByteArray& jpeg, const MjpegDecoder::FrameSource& source) {
        return decoder.decode(bytesOf(jpeg), std::size_t(jpeg.size()), MediaTime::invalid(), source);
    };
    ASSERT_EQ(decode(small, frames.source())->width(), 64);
    const auto firstPool = frames.pool;
    ASSERT_EQ(decode(large, frames.source())->width(), 128);
    EXPECT_NE(frames.pool, firstPool);
    EXPECT_EQ(frames.pool->geometry().height, 96);

    // A frame of the old size handed back for the new picture stays untouched.
    const auto stale = PixelBuffer::create({PixelFormat::BGRA, 64, 48});
    stale->fill(0xff000000);
    EXPECT_FALSE(decode(large, [&](PixelGeometry) { return stale; }));
    EXPECT_EQ(stale->toImage().pixel(10, 10), 0xff000000u);

    EXPECT_FALSE(decode(small, [](PixelGeometry) { return PixelBufferRef(); }));
    EXPECT_EQ(decoder.droppedFrames(), 0u);
}

TEST(MjpegDecoderTest, CompletenessOfTheBytes)
{
    struct Case {
        QByteArray bytes;
        bool complete;
    } cases[] = {
        {QByteArray("\xff\xd8\x01\x02\xff\xd9", 6), true},
        {QByteArray("\xff\xd8\x01\x02\xff\xd9\0\0\0", 9), true},
        {QByteArray("\xff\xd8\x01\x02\xff", 5), false},
        {QByteArray("\xff\xd8\xff\xd9", 4), true},
        {QByteArray("\xff\xd9", 2), false},
        {QByteArray("\xd8\xff\x01\x02\xff\xd9", 6), false},
        {QByteArray(16, '\0'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MjpegDecoder::isComplete(bytesOf(c.bytes), std::size_t(c.bytes.size())), c.complete)
            << c.bytes.toHex().toStdString();
    EXPECT_FALSE(MjpegDecoder::isComplete(nullptr, 0));
}
