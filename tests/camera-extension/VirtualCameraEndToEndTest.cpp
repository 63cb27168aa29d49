// The virtual camera end to end: the application's sink feeds the real helper process,
// a third-party PipeWire client (GStreamer) reads the camera, and what it wrote to disk
// must be the pixels that were fed. Also what the helper reports about its readers.
#include "app/output/VirtualCameraSink.h"
#include "camera-extension/protocol/CameraProtocol.h"
#include "tests/camera-extension/support/PipeWireSession.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace vantle {
namespace {

using test::CameraHelperSuite;
using test::PipeWireSession;
using test::spinUntil;

constexpr std::uint32_t kTop = 0xFFE01020;      // ARGB
constexpr std::uint32_t kBottom = 0xFF2040C0;

void paint(PixelBuffer& frame)
{
    for (int y = 0; y < frame.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(frame.planeData(0) + std::size_t(y) * frame.bytesPerRow(0));
        const std::uint32_t colour = y < frame.height() / 2 ? kTop : kBottom;
        for (int x = 0; x < frame.width(); ++x) row[x] = colour;
    }
}

// BGRx bytes of an ARGB colour, as the reader writes them (the x byte is not checked).
bool pixelIs(const QByteArray& raw, std::size_t offset, std::uint32_t argb)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(raw.constData()) + offset;
    return p[0] == (argb & 0xFF) && p[1] == ((argb >> 8) & 0xFF) && p[2] == ((argb >> 16) & 0xFF);
}

class VirtualCameraEndToEndTest : public CameraHelperSuite {
protected:
    // Feeds a frame whenever a buffer is free, until `done` holds.
    bool feedUntil(VirtualCameraSink& sink, const std::function<bool()>& done, int maxMs = 20000)
    {
        return CameraHelperSuite::feedUntil(
            sink,
            [&](PixelBuffer& frame) {
                paint(frame);
                frame.setPresentationTime(MediaTime{++frames_, 30, MediaTime::Valid, 0});
            },
            done, maxMs);
    }

    std::int64_t frames_ = 0;
};

TEST_F(VirtualCameraEndToEndTest, ReaderReceivesTheFedPixelsAndIsCounted)
{
    VirtualCameraSink sink(session_->socketPath());
    sink.start();
    ASSERT_TRUE(spinUntil([&] { return sink.isConnected() && sink.isSinkRunning(); }));

    // The device as published: the source first, the sink second.
    const auto device = sink.device();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->name, "Vantle");
    EXPECT_EQ(device->model, "Vantle Model");
    ASSERT_EQ(device->streams.size(), 2u);
    EXPECT_EQ(device->streams[0].name, "Vantle Kestrune Stream");
    EXPECT_EQ(device->streams[1].name, "Vantle.Video.Sink");

    // Nobody reads yet; the application itself is a client.
    ASSERT_TRUE(spinUntil([&] { return sink.properties().contains("pids"); }));
    EXPECT_EQ(sink.activeStreamsCount(), 0);
    EXPECT_EQ(sink.properties()["pids"], std::to_string(::getpid()));

    const QString file = session_->path(QStringLiteral("frames.raw"));
    constexpr int kFrames = 4;
    QProcess* reader = session_->startReader(kFrames, file);
    ASSERT_TRUE(spinUntil([&] { return sink.activeStreamsCount() == 1; }, 10000));
    const auto readers = sink.readers();
    ASSERT_EQ(readers.size(), 1u);
    EXPECT_EQ(readers[0].name, "gst-launch-1.0");
    EXPECT_EQ(readers[0].pid, reader->processId());
    const auto pids = camera::decodeProcessIds(sink.properties()["pids"].get<std::string>());
    EXPECT_NE(std::find(pids.begin(), pids.end(), std::int32_t(reader->processId())), pids.end());

    ASSERT_TRUE(feedUntil(sink, [&] { return reader->state() == QProcess::NotRunning; }))
        << reader->readAll().toStdString();
    EXPECT_EQ(reader->exitCode(), 0) << reader->readAll().toStdString();

    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    const std::size_t frameBytes = 1920u * 1080u * 4u;
    ASSERT_EQ(std::size_t(bytes.size()), frameBytes * kFrames);
    for (int f = 0; f < kFrames; ++f) {
        const std::size_t base = frameBytes * f;
        for (int x : {0, 960, 1919}) {
            EXPECT_TRUE(pixelIs(bytes, base + std::size_t(x) * 4, kTop)) << "frame " << f << " top x " << x;
            EXPECT_TRUE(pixelIs(bytes, base + (539u * 1920u + x) * 4, kTop)) << "frame " << f << " row 539 x " << x;
            EXPECT_TRUE(pixelIs(bytes, base + (540u * 1920u + x) * 4, kBottom)) << "frame " << f << " row 540 x " << x;
            EXPECT_TRUE(pixelIs(bytes, base + (1079u * 1920u + x) * 4, kBottom)) << "frame " << f << " last row x " << x;
        }
    }
    EXPECT_GE(sink.counters().published, std::uint64_t(kFrames));

    // The reader left: the count and the client list follow.
    ASSERT_TRUE(spinUntil([&] { return sink.activeStreamsCount() == 0; }, 10000));
    EXPECT_TRUE(sink.readers().empty());
    EXPECT_EQ(sink.properties()["pids"], std::to_string(::getpid()));
}

TEST_F(VirtualCameraEndToEndTest, WithoutReadersTheHelperKeepsThreeFramesAndHandsBackTheRest)
{
    VirtualCameraSink sink(session_->socketPath());
    sink.start();
    ASSERT_TRUE(spinUntil([&] { return sink.isConnected() && sink.isSinkRunning(); }));
    // Nobody reads: the helper's queue of three fills and stays full, frames beyond it
    // come back unread, and nothing is ever published.
    ASSERT_TRUE(feedUntil(sink, [&] { return sink.counters().notConsumed >= 2; }));
    ASSERT_TRUE(spinUntil([&] {
        const auto c = sink.counters();
        return c.sent - c.notConsumed - c.published == std::uint64_t(VirtualCameraSink::kQueueSize);
    }));
    EXPECT_EQ(sink.counters().published, 0u);
    EXPECT_EQ(sink.counters().rejected, 0u);
}

TEST_F(VirtualCameraEndToEndTest, PoolBuffersComingBackAgainAndAgainAreSharedOnlyOnce)
{
    // Each time a pool hands a buffer out it is a new reference to the same memory; the
    // helper takes a bounded number of buffers from one client, so sharing each anew
    // would make it refuse every frame after a few dozen.
    VirtualCameraSink sink(session_->socketPath());
    sink.start();
    ASSERT_TRUE(spinUntil([&] { return sink.isConnected() && sink.isSinkRunning(); }));
    ASSERT_TRUE(feedUntil(sink, [&] { return sink.counters().notConsumed + sink.counters().rejected >= 150; }));
    EXPECT_EQ(sink.counters().rejected, 0u) << session_->helperOutput().toStdString();
}

} // namespace
} // namespace vantle
