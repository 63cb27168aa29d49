#include "app/sources/CaptureDeviceStream.h"

#include "app/render/RenderQueue.h"
#include "app/sources/VirtualCameraAudience.h"
#include "platform/media/PixelBufferPool.h"
#include "tests/app/sources/FakeCaptureSession.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace vantle;

namespace {

class CountedAudience final : public VirtualCameraAudience {
public:
    int activeStreamsCount() const override { return count.load(); }
    std::atomic<int> count{0};
};

class CaptureDeviceStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VirtualCameraAudience::setCurrent(nullptr);
        stream = makeStream(QStringLiteral("Desk Cam"), std::nullopt, &session);
    }
    void TearDown() override { VirtualCameraAudience::setCurrent(nullptr); }

    static std::shared_ptr<CaptureDeviceStream> makeStream(const QString& name, const std::optional<QString>& alias,
                                                           test::FakeCaptureSession** fake)
    {
        CaptureDevice device;
        device.backend = CaptureDevice::Backend::v4l2;
        device.uniqueID = QStringLiteral("v4l2:usb-1");
        device.localizedName = name;
        return CaptureDeviceStream::make(device, alias, nullptr, [fake](const CaptureDevice&, QString*) {
            auto session = std::make_unique<test::FakeCaptureSession>();
            *fake = session.get();
            return session;
        });
    }

    void push(std::int64_t tick, int width = 64, int height = 48, std::uint32_t argb = 0xff00ff00)
    {
        test::SolidFrame frame(width, height, argb, tick);
        session->push(frame.frame);
    }

    // The frame clock's pick, on the render queue.
    std::int64_t nextTick()
    {
        std::int64_t tick = -1;
        renderQueue().sync([&] {
            if (const auto frame = stream->nextPixelBuffer()) tick = frame->presentationTime().value;
        });
        return tick;
    }
    std::size_t queued()
    {
        std::size_t n = 0;
        renderQueue().sync([&] { n = stream->queuedFrameCount(); });
        return n;
    }

    test::FakeCaptureSession* session = nullptr;
    std::shared_ptr<CaptureDeviceStream> stream;
};

} // namespace

// Five frames before the clock asks leave frames 2 to 5; the clock walks them oldest
// first and then shows the last one again until a newer one comes, which it then shows.
TEST_F(CaptureDeviceStreamTest, BacklogAndFrameSelection)
{
    stream->start();
    EXPECT_EQ(nextTick(), -1) << "nothing before the first frame";
    for (int tick = 1; tick <= 5; ++tick) push(tick);
    EXPECT_EQ(queued(), 4u);
    for (std::int64_t expected : {2, 3, 4, 5, 5, 5}) EXPECT_EQ(nextTick(), expected);
    EXPECT_EQ(queued(), 1u) << "the last frame stays";
    push(6);
    EXPECT_EQ(nextTick(), 6) << "the frame on air is not shown again once a newer one waits";
    EXPECT_EQ(nextTick(), 6);
    EXPECT_EQ(queued(), 1u);
}

// A camera running at the clock's own rate keeps whatever backlog it built up at start:
// one frame in, one out. The stream notices the backlog no longer drains and catches up,
// so the clock ends up showing each frame on the tick after it came.
TEST_F(CaptureDeviceStreamTest, StandingBacklogCatchesUp)
{
    stream->start();
    for (int tick = 1; tick <= 4; ++tick) push(tick);
    std::vector<std::int64_t> picked;
    for (int tick = 5; tick <= 12; ++tick) {
        push(tick);
        picked.push_back(nextTick());
    }
    EXPECT_EQ(picked, (std::vector<std::int64_t>{2, 3, 4, 8, 9, 10, 11, 12}));
    EXPECT_EQ(queued(), 1u);
}

// Stopping clears the waiting frames once the render queue has run the clearing; a
// stopped stream can start again. Both are logged with the source name.
TEST_F(CaptureDeviceStreamTest, StopClearsAndRestarts)
{
    test::LogCapture log;
    std::atomic<int> told{0};
    std::atomic<std::int64_t> lastTold{0};
    stream->start([&](MediaTime time, const PixelBufferRef& frame) {
        EXPECT_TRUE(isOnRenderQueue());
        EXPECT_EQ(frame->presentationTime(), time);
        lastTold = time.value;
        ++told;
    });
    EXPECT_TRUE(stream->isRunning());
    for (int tick = 1; tick <= 3; ++tick) push(tick);
    EXPECT_EQ(queued(), 3u);
    EXPECT_EQ(told.load(), 3);
    EXPECT_EQ(lastTold.load(), 3);

    stream->stop();
    EXPECT_FALSE(stream->isRunning());
    EXPECT_EQ(nextTick(), -1);
    push(4);   // a late frame from a stopped session goes nowhere
    EXPECT_EQ(nextTick(), -1);
    EXPECT_EQ(told.load(), 3) << "the callback went with the stop";

    stream->start();
    push(7);
    EXPECT_EQ(nextTick(), 7);
    EXPECT_TRUE(log.contains(QStringLiteral("Started camera Desk Cam")));
    EXPECT_TRUE(log.contains(QStringLiteral("Stopped camera Desk Cam")));
}

// While nobody watches the virtual camera, frames are dropped at once; a preview still
// gets them but the frame clock does not.
TEST_F(CaptureDeviceStreamTest, UnwatchedFramesAreDropped)
{
    auto audience = std::make_shared<CountedAudience>();
    VirtualCameraAudience::setCurrent(audience);
    stream->start();
    push(1);
    EXPECT_EQ(queued(), 0u);

    stream->attachPreview();
    push(2);
    EXPECT_EQ(queued(), 0u);
    ASSERT_TRUE(stream->latestPreviewFrame());
    EXPECT_EQ(stream->latestPreviewFrame()->presentationTime().value, 2);

    audience->count = 1;
    push(3);
    EXPECT_EQ(nextTick(), 3);
    stream->detachPreview();
    EXPECT_FALSE(stream->latestPreviewFrame());
    EXPECT_TRUE(session->isRunning()) << "the owner still runs it";
}

// A preview alone runs the device, and lets go of it when it leaves; the stream does not
// count as started by it.
TEST_F(CaptureDeviceStreamTest, PreviewRunsTheDeviceOnItsOwn)
{
    stream->attachPreview();
    EXPECT_TRUE(session->isRunning());
    EXPECT_FALSE(stream->isRunning());
    push(1);
    EXPECT_EQ(queued(), 0u) << "not started: nothing for the frame clock";
    EXPECT_TRUE(test::spinUntil([&] { return stream->latestPreviewFrame() != nullptr; }));
    stream->detachPreview();
    EXPECT_FALSE(session->isRunning());
}

// Any change of shape gets a new pool: the same width with another height must not be
// copied into the old buffers. Each copy has its frame's own size and colour.
TEST_F(CaptureDeviceStreamTest, NewPoolForEveryShape)
{
    stream->start();
    const struct {
        int width, height;
        std::uint32_t argb;
    } frames[] = {{64, 48, 0xffff0000}, {64, 96, 0xff0000ff}, {32, 96, 0xff00ff00}, {32, 96, 0xffffffff}};
    std::int64_t tick = 0;
    for (const auto& f : frames) {
        push(++tick, f.width, f.height, f.argb);
        PixelBufferRef shown;
        renderQueue().sync([&] {
            while (stream->queuedFrameCount() > 1) stream->nextPixelBuffer();
            shown = stream->nextPixelBuffer();
        });
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->width(), f.width);
        EXPECT_EQ(shown->height(), f.height);
        const QImage image = shown->toImage();
        EXPECT_EQ(image.pixel(f.width - 1, f.height - 1), f.argb);
        PixelGeometry geometry;
        stream->cameraThread().sync([&] { geometry = stream->lastKnownPixelBufferGeometry(); });
        EXPECT_EQ(geometry, (PixelGeometry{PixelFormat::BGRA, f.width, f.height}));
    }

    // The copy shared with movie playback: a frame of another format but the same size
    // gets a pool of its own too.
    std::shared_ptr<PixelBufferPool> pool;
    PixelGeometry last;
    auto bgra = PixelBuffer::create({PixelFormat::BGRA, 16, 16});
    auto nv12 = PixelBuffer::create({PixelFormat::NV12, 16, 16});
    ASSERT_TRUE(CaptureDeviceStream::copyPixelBuffer(*bgra, pool, last));
    const auto firstPool = pool;
    const auto copy = CaptureDeviceStream::copyPixelBuffer(*nv12, pool, last);
    ASSERT_TRUE(copy);
    EXPECT_NE(pool, firstPool);
    EXPECT_EQ(copy->format(), PixelFormat::NV12);
    EXPECT_EQ(last, nv12->geometry());
}

// When every buffer of the pool is still held downstream the frame is dropped, with the
// console line.
TEST_F(CaptureDeviceStreamTest, ExhaustedPoolDropsTheFrame)
{
    std::shared_ptr<PixelBufferPool> pool;
    PixelGeometry last;
    auto source = PixelBuffer::create({PixelFormat::BGRA, 8, 8});
    std::vector<PixelBufferRef> held;
    test::LogCapture log;
    for (int i = 0; i < 20; ++i)
        if (auto copy = CaptureDeviceStream::copyPixelBuffer(*source, pool, last)) held.push_back(copy);
    EXPECT_LT(held.size(), 20u);
    EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("Error creating pixel buffer from pool: "));
    }));
}

// An MJPEG camera: its JPEGs are decoded on the camera queue into the stream's pool and
// reach the frame clock like any frame; a broken one is dropped (the previous picture
// stays on screen), and a picture of another size mid-stream gets a new pool.
TEST_F(CaptureDeviceStreamTest, MjpegFramesAreDecoded)
{
    stream->start();
    const auto jpeg = [](QSize size, QColor colour) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 95);
        return bytes;
    };
    const auto pushJpeg = [&](const QByteArray& bytes, std::int64_t tick, QSize declared) {
        CapturedFrame frame;
        frame.format = CapturedFrame::Format::MJPEG;
        frame.width = declared.width();
        frame.height = declared.height();
        frame.planes[0] = {reinterpret_cast<const std::uint8_t*>(bytes.constData()), 0, std::size_t(bytes.size())};
        frame.presentationTime = MediaTime{tick, 30, MediaTime::Valid, 0};
        session->push(frame);
    };
    const auto shown = [&] {
        PixelBufferRef frame;
        renderQueue().sync([&] {
            while (stream->queuedFrameCount() > 1) stream->nextPixelBuffer();
            frame = stream->nextPixelBuffer();
        });
        return frame;
    };

    const QByteArray red = jpeg(QSize(64, 48), QColor(220, 20, 20));
    pushJpeg(red, 1, QSize(64, 48));
    PixelBufferRef frame = shown();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->presentationTime().value, 1);
    EXPECT_NEAR(QColor::fromRgba(frame->toImage().pixel(32, 24)).red(), 220, 8);

    test::LogCapture log;
    pushJpeg(red.left(red.size() / 2), 2, QSize(64, 48));
    frame = shown();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->presentationTime().value, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Camera Desk Cam: 1 broken MJPEG frame(s) dropped so far")));

    // The picture's own size decides, whatever the negotiated one said.
    pushJpeg(jpeg(QSize(128, 72), QColor(20, 20, 220)), 3, QSize(64, 48));
    frame = shown();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->presentationTime().value, 3);
    EXPECT_EQ(frame->width(), 128);
    EXPECT_EQ(frame->height(), 72);
    EXPECT_NEAR(QColor::fromRgba(frame->toImage().pixel(64, 36)).blue(), 220, 8);
    PixelGeometry geometry;
    stream->cameraThread().sync([&] { geometry = stream->lastKnownPixelBufferGeometry(); });
    EXPECT_EQ(geometry, (PixelGeometry{PixelFormat::BGRA, 128, 72}));
}

// What the stream answers as a source of the program picture.
TEST_F(CaptureDeviceStreamTest, PresentableAnswers)
{
    test::FakeCaptureSession* other = nullptr;
    const auto twin = makeStream(QStringLiteral("Desk Cam"), std::nullopt, &other);
    const auto aliased = makeStream(QStringLiteral("Desk Cam"), QStringLiteral("Desk Cam (1)"), &other);
    EXPECT_NE(stream->presentationIdentifier(), twin->presentationIdentifier());
    EXPECT_TRUE(stream->presentationIdentifier().startsWith(QStringLiteral("Desk Cam")));
    EXPECT_EQ(stream->presentationIdentifier().size(), QStringLiteral("Desk Cam").size() + 36);
    EXPECT_EQ(aliased->title(), QStringLiteral("Desk Cam (1)"));
    EXPECT_EQ(aliased->shareName(), QStringLiteral("Desk Cam (1)"));
    EXPECT_EQ(stream->title(), QStringLiteral("Desk Cam"));
    EXPECT_TRUE(stream->needsTextureCopy());
    EXPECT_FALSE(stream->disablesPencilLayer());
    EXPECT_FALSE(stream->videoTransform());
    EXPECT_FALSE(stream->opacity());
    stream->saveZoom(AffineTransform::identity());
    EXPECT_FALSE(stream->savedZoom());
    EXPECT_EQ(stream->presentable().get(), static_cast<Presentable*>(stream.get()));
}

// A camera that goes away mid-stream says so; the stream keeps working as an object.
TEST_F(CaptureDeviceStreamTest, VanishedCameraGivesAState)
{
    stream->start();
    push(1);
    session->vanish();
    ASSERT_TRUE(test::spinUntil([&] { return stream->captureState.get() == CaptureSession::State::disconnected; }));
    EXPECT_FALSE(stream->isRunning());
    EXPECT_EQ(nextTick(), 1) << "the last frame stays until the owner stops";
    stream->stop();
    EXPECT_EQ(nextTick(), -1);
}

// A device that cannot be opened makes no stream.
TEST(CaptureDeviceStreamMakeTest, FailsWhenTheDeviceCannotOpen)
{
    CaptureDevice device;
    device.backend = CaptureDevice::Backend::v4l2;
    device.devicePath = QStringLiteral("/nonexistent/video0");
    QString error;
    EXPECT_EQ(CaptureDeviceStream::make(device, std::nullopt, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}
