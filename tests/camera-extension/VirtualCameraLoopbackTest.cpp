// When the camera writes to its loopback device: while the driver announces a streaming
// reader, or, with a driver that cannot announce readers, whenever the application sends
// frames; never while nobody reads, and each frame once even when PipeWire readers take it
// too. No loopback module can be loaded here, so the helper's parts run in this process,
// on a loop of their own, over a stand-in device: its descriptor carries the driver's
// events to the helper's loop, and it counts what is written. The application's real sink
// feeds it over the helper's socket, and GStreamer is the PipeWire reader.
#include "app/output/VirtualCameraSink.h"
#include "camera-extension/LoopbackDevice.h"
#include "camera-extension/VirtualCameraProviderSource.h"
#include "tests/camera-extension/support/PipeWireSession.h"
#include "tests/support/TestSupport.h"

#include <pipewire/pipewire.h>

#include <QFileInfo>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace vantle {
namespace {

using test::spinUntil;

// The stand-in device node: events the test queues arrive on one end of a socket pair,
// which the helper's loop watches and dequeues from, as it does a device node's events.
struct StandInDevice {
    explicit StandInDevice(bool announces) : announces(announces)
    {
        ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends);
    }
    ~StandInDevice()
    {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    // What the driver sends when readers start or stop streaming.
    void announceReaders(std::uint32_t count) const
    {
        v4l2_event event{};
        event.type = LoopbackDevice::kClientUsageEvent;
        std::memcpy(&event.u, &count, sizeof count);
        ::send(ends[1], &event, sizeof event, 0);
    }

    const bool announces;
    int ends[2] = {-1, -1};   // the helper's, the test's
    std::atomic<int> writes{0};
    std::atomic<bool> subscribedWithInitialCount{false};
};

class StandInPort final : public LoopbackPort {
public:
    explicit StandInPort(std::shared_ptr<StandInDevice> device) : device_(std::move(device)) {}
    int descriptor() const override { return device_->ends[0]; }
    std::uint32_t eventMask() const override { return POLLIN; }
    bool subscribe(const v4l2_event_subscription& subscription) override
    {
        if (!device_->announces || subscription.type != LoopbackDevice::kClientUsageEvent) return false;
        device_->subscribedWithInitialCount = (subscription.flags & V4L2_EVENT_SUB_FL_SEND_INITIAL) != 0;
        device_->announceReaders(0);   // the present count, as the driver sends on subscribing
        return true;
    }
    bool dequeue(v4l2_event* event) override
    {
        return ::recv(device_->ends[0], event, sizeof *event, MSG_DONTWAIT) == ssize_t(sizeof *event);
    }
    ssize_t write(const void*, std::size_t size) override
    {
        ++device_->writes;
        return ssize_t(size);
    }

private:
    std::shared_ptr<StandInDevice> device_;
};

// The helper's provider serving `socketPath` on a PipeWire loop of its own thread.
class HelperInThisProcess {
public:
    HelperInThisProcess(const std::string& socketPath, std::shared_ptr<StandInDevice> device)
    {
        pw_init(nullptr, nullptr);
        loop_ = pw_main_loop_new(nullptr);
        quit_ = pw_loop_add_event(
            pw_main_loop_get_loop(loop_), [](void* loop, std::uint64_t) { pw_main_loop_quit(static_cast<pw_main_loop*>(loop)); },
            loop_);
        provider_ = std::make_unique<VirtualCameraProviderSource>(loop_, [device](int width, int height) {
            return std::make_unique<LoopbackDevice>(std::make_unique<StandInPort>(device), "stand-in", width, height);
        });
        if (provider_->start(socketPath, &error_)) thread_ = std::thread([this] { pw_main_loop_run(loop_); });
    }
    ~HelperInThisProcess()
    {
        if (thread_.joinable()) {
            pw_loop_signal_event(pw_main_loop_get_loop(loop_), quit_);
            thread_.join();
        }
        provider_.reset();
        pw_loop_destroy_source(pw_main_loop_get_loop(loop_), quit_);
        pw_main_loop_destroy(loop_);
    }
    bool isRunning() const { return thread_.joinable(); }
    const std::string& error() const { return error_; }

private:
    pw_main_loop* loop_ = nullptr;
    spa_source* quit_ = nullptr;
    std::unique_ptr<VirtualCameraProviderSource> provider_;
    std::thread thread_;
    std::string error_;
};

struct SessionOfThisProcess : test::PipeWireSession {
    SessionOfThisProcess() : PipeWireSession(true) {}
};

class VirtualCameraLoopbackTest : public test::SessionSuite<SessionOfThisProcess> {
protected:
    // The helper over a stand-in device, and the application's sink connected to it.
    bool startHelper(bool announces)
    {
        device_ = std::make_shared<StandInDevice>(announces);
        helper_ = std::make_unique<HelperInThisProcess>(session_->socketPath().toStdString(), device_);
        if (!helper_->isRunning()) {
            ADD_FAILURE() << helper_->error();
            return false;
        }
        sink_ = std::make_unique<VirtualCameraSink>(session_->socketPath());
        sink_->start();
        return spinUntil([&] { return sink_->isConnected() && sink_->isSinkRunning(); });
    }
    void TearDown() override
    {
        if (session_) session_->stopReader();
        sink_.reset();
        helper_.reset();
    }

    // Sends a frame whenever the sink has a buffer free, until `done`.
    bool feedUntil(const std::function<bool()>& done, int maxMs = 20000)
    {
        return test::feedSinkUntil(*sink_, [](PixelBuffer& frame) { frame.fill(0xFF10E040); }, done, maxMs);
    }
    // Sends frames until `more` further ones came back unconsumed: by then the helper has
    // dealt with everything sent before.
    bool feedUntilNotConsumed(std::uint64_t more)
    {
        const std::uint64_t target = sink_->counters().notConsumed + more;
        return feedUntil([&] { return sink_->counters().notConsumed >= target; });
    }
    // Once the last releases are in, as many frames were written as came back consumed:
    // none went to the device twice, none was handed back as consumed unwritten.
    bool writtenOncePerPublishedFrame()
    {
        return spinUntil([&] { return std::uint64_t(device_->writes) == sink_->counters().published; });
    }

    std::shared_ptr<StandInDevice> device_;
    std::unique_ptr<HelperInThisProcess> helper_;
    std::unique_ptr<VirtualCameraSink> sink_;
};

TEST_F(VirtualCameraLoopbackTest, AnnouncedReaderIsFedOnlyWhileItStreams)
{
    ASSERT_TRUE(startHelper(true));
    EXPECT_TRUE(device_->subscribedWithInitialCount);

    // Nobody reads: nothing is converted or written, and the frames come back unconsumed.
    ASSERT_TRUE(feedUntilNotConsumed(6));
    EXPECT_EQ(device_->writes, 0);
    EXPECT_EQ(sink_->counters().published, 0u);

    // A V4L2 reader starts streaming: frames go to the device without any PipeWire reader.
    device_->announceReaders(1);
    ASSERT_TRUE(feedUntil([&] { return device_->writes >= 10; }));

    // It stops: the writing stops with it.
    device_->announceReaders(0);
    ASSERT_TRUE(feedUntilNotConsumed(6));
    const int written = device_->writes;
    ASSERT_TRUE(feedUntilNotConsumed(6));
    EXPECT_EQ(device_->writes, written);

    EXPECT_TRUE(writtenOncePerPublishedFrame()) << device_->writes << " written, " << sink_->counters().published << " published";
}

TEST_F(VirtualCameraLoopbackTest, DeviceThatCannotAnnounceReadersIsFedWhileTheApplicationSends)
{
    ASSERT_TRUE(startHelper(false));
    EXPECT_FALSE(device_->subscribedWithInitialCount);
    ASSERT_TRUE(feedUntil([&] { return device_->writes >= 10; }));
    EXPECT_TRUE(writtenOncePerPublishedFrame()) << device_->writes << " written, " << sink_->counters().published << " published";
}

TEST_F(VirtualCameraLoopbackTest, PipeWireAndLoopbackReadersTogetherGetEachFrameOnce)
{
    ASSERT_TRUE(startHelper(true));
    constexpr int kFrames = 8;
    const QString file = session_->path(QStringLiteral("loopback-and-node.raw"));
    QProcess* reader = session_->startReader(kFrames, file);
    // The V4L2 reader comes once the node's reader has its first frame.
    ASSERT_TRUE(feedUntil([&] { return sink_->counters().published > 0; }, 30000));
    device_->announceReaders(1);
    ASSERT_TRUE(feedUntil([&] { return reader->state() == QProcess::NotRunning; }, 30000))
        << device_->writes << " written, " << sink_->counters().published << " published, file " << QFileInfo(file).size();
    EXPECT_EQ(QFileInfo(file).size(), qint64(kFrames) * 1920 * 1080 * 4);
    // The node's reader is gone once PipeWire has unlinked it; the loopback reader stays.
    ASSERT_TRUE(feedUntil([&] { return sink_->activeStreamsCount() == 0; }));
    EXPECT_GE(device_->writes, kFrames);
    // None went to the device twice; those published before the V4L2 reader came were not
    // written at all.
    const std::uint64_t published = sink_->counters().published;
    EXPECT_LE(std::uint64_t(device_->writes), published) << device_->writes << " written, " << published << " published";
}

} // namespace
} // namespace vantle
