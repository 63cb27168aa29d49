// The program's end of the camera socket against a helper the test plays: what the log
// says when the helper does not start the sink, and when the frames it holds fill its queue.
#include "app/output/VirtualCameraSink.h"

#include "camera-extension/protocol/CameraProtocol.h"
#include "tests/support/FakeCameraHelper.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantle {
namespace {

using test::spinUntil;

struct VirtualCameraSinkTest : ::testing::Test {
    test::LogCapture log;
    test::FakeCameraHelper helper;
    VirtualCameraSink sink{QString::fromStdString(helper.path())};

    void SetUp() override
    {
        sink.start();
        ASSERT_TRUE(helper.accept());
        ASSERT_TRUE(spinUntil([&] { return sink.isConnected(); }));
    }
    // Describes a device whose sink is `sinkId` and answers the start that follows.
    void describe(std::uint32_t sinkId, bool started)
    {
        const std::string device = R"({"streams":[{"id":)" + std::to_string(sinkId - 1) + R"(},{"id":)" +
                                   std::to_string(sinkId) + "}]}";
        helper.client().send(camera::Message::text(camera::MessageType::Device, device));
        camera::Message start;
        ASSERT_TRUE(helper.receives(camera::MessageType::StartSink, &start));
        ASSERT_EQ(start.as<camera::SinkCommand>()->sinkStreamId, sinkId);
        helper.client().send(camera::Message::of(camera::MessageType::SinkState, camera::SinkCommand{sinkId, started}));
    }
};

TEST_F(VirtualCameraSinkTest, ASinkTheHelperDoesNotStartIsLoggedAndTakesNoFrames)
{
    const QString failed = QString::fromLatin1(VirtualCameraSink::kSinkStartFailed);
    describe(2, false);
    ASSERT_TRUE(spinUntil([&] { return log.contains(failed); }));
    EXPECT_FALSE(sink.isSinkRunning());
    EXPECT_EQ(sink.enqueue(sink.acquireBuffer()), VirtualCameraSink::EnqueueResult::NotConnected);

    // The next sink it describes starts: nothing more is said.
    describe(4, true);
    ASSERT_TRUE(spinUntil([&] { return sink.isSinkRunning(); }));
    EXPECT_EQ(log.count(failed), 1);
}

TEST_F(VirtualCameraSinkTest, AFullQueueIsSaidOnceEachTimeItFills)
{
    describe(2, true);
    ASSERT_TRUE(spinUntil([&] { return sink.isSinkRunning(); }));
    const QString full = QStringLiteral("Queue fullness ");
    std::vector<PixelBufferRef> held;
    // Announces a frame and reads its announcement: the helper now holds that buffer.
    std::vector<std::uint32_t> ids;
    const auto send = [&](const PixelBufferRef& frame) {
        const auto result = sink.enqueue(frame);
        camera::Message announced;
        if (result == VirtualCameraSink::EnqueueResult::Sent && helper.receives(camera::MessageType::Frame, &announced))
            ids.push_back(announced.as<camera::FrameAnnouncement>()->bufferId);
        return result;
    };
    const auto fill = [&] {
        for (int i = 0; i < VirtualCameraSink::kQueueSize; ++i) {
            held.push_back(sink.acquireBuffer());
            ASSERT_TRUE(held.back());
            ASSERT_EQ(send(held.back()), VirtualCameraSink::EnqueueResult::Sent);
        }
    };

    fill();
    EXPECT_EQ(log.count(full), 0) << "a queue that only now became full said nothing yet";
    // The helper holds the whole queue: the next frame still goes, and the fullness is said.
    held.push_back(sink.acquireBuffer());
    ASSERT_EQ(send(held.back()), VirtualCameraSink::EnqueueResult::Sent);
    EXPECT_TRUE(log.contains(QStringLiteral("Queue fullness 1.00")));
    // Fuller still, then as full as that again: said once more, then not again.
    EXPECT_EQ(sink.enqueue(held.back()), VirtualCameraSink::EnqueueResult::NoFreeBuffer);
    EXPECT_EQ(sink.enqueue(held.back()), VirtualCameraSink::EnqueueResult::NoFreeBuffer);
    EXPECT_TRUE(log.contains(QStringLiteral("Queue fullness 1.33")));
    EXPECT_EQ(log.count(full), 2);

    // The helper gives everything back; filled again, the queue is said full again.
    ASSERT_EQ(ids.size(), std::size_t(VirtualCameraSink::kQueueSize + 1));
    for (std::uint32_t id : ids)
        helper.client().send(camera::Message::of(camera::MessageType::ReleaseBuffer,
                                                 camera::BufferRelease{id, std::uint32_t(camera::ReleaseReason::Published)}));
    ASSERT_TRUE(spinUntil([&] { return sink.counters().published == ids.size(); }));
    held.clear();
    ids.clear();
    fill();
    held.push_back(sink.acquireBuffer());
    ASSERT_EQ(send(held.back()), VirtualCameraSink::EnqueueResult::Sent);
    EXPECT_EQ(log.count(QStringLiteral("Queue fullness 1.00")), 2);
}

} // namespace
} // namespace vantle
