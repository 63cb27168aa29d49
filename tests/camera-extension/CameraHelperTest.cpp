// The camera helper process under bad input and changing conditions: garbage on its
// socket, lying buffer descriptions, clients that vanish mid-frame, frames of the wrong
// size, the helper itself missing or restarting, and the property writes that replace
// its streams. The helper must stay up and keep serving the well-behaved client.
#include "app/output/VirtualCameraSink.h"
#include "camera-extension/protocol/CameraSocket.h"
#include "tests/camera-extension/support/PipeWireSession.h"
#include "tests/support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle {
namespace {

using camera::CameraSocket;
using camera::MessageType;
using test::CameraHelperSuite;
using test::PipeWireSession;
using test::spinUntil;

int sealedMemfd(std::size_t size, bool sealed = true)
{
    const int fd = ::memfd_create("test", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (::ftruncate(fd, off_t(size)) != 0) return -1;
    if (sealed) ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW);
    return fd;
}

// A hand-driven client of the helper's socket.
struct RawClient {
    CameraSocket socket;
    explicit RawClient(const QString& path) : socket(CameraSocket::connect(path.toStdString(), nullptr)) {}
    // The next message of `type` the helper sends, or nullopt when the connection ends.
    std::optional<camera::Message> next(MessageType type)
    {
        std::optional<camera::Message> found;
        bool closed = false;
        spinUntil([&] {
            auto r = socket.receive();
            if (r.fd >= 0) ::close(r.fd);
            if (r.status == CameraSocket::Status::Ok && r.message.type == type) found = r.message;
            closed = r.status == CameraSocket::Status::Closed || r.status == CameraSocket::Status::Failed;
            return found.has_value() || closed;
        });
        return found;
    }
    bool closedByPeer()
    {
        return spinUntil([&] {
            auto r = socket.receive();
            if (r.fd >= 0) ::close(r.fd);
            return r.status == CameraSocket::Status::Closed || r.status == CameraSocket::Status::Failed;
        });
    }
    std::uint32_t sinkId()
    {
        auto device = next(MessageType::Device);
        if (!device) return 0;
        const Json json = Json::parse(device->textPayload());
        return json["streams"][1]["id"].get<std::uint32_t>();
    }
};

class CameraHelperTest : public CameraHelperSuite {
protected:
    bool helperSaid(const QString& text)
    {
        return spinUntil([&] { return session_->helperOutput().contains(text); });
    }
    static bool feedUntil(VirtualCameraSink& sink, const std::function<bool()>& done)
    {
        return CameraHelperSuite::feedUntil(sink, [](PixelBuffer& frame) { frame.fill(0xFF10E040); }, done);
    }

};

TEST_F(CameraHelperTest, BrokenClientsAreCutOffWhileTheApplicationGoesOn)
{
    VirtualCameraSink sink(session_->socketPath());
    sink.start();
    ASSERT_TRUE(spinUntil([&] { return sink.isConnected() && sink.isSinkRunning(); }));

    // Garbage: the helper names the fault and closes that connection only.
    RawClient garbage(session_->socketPath());
    ASSERT_TRUE(garbage.socket.isOpen());
    const char junk[] = "\x01\x02 definitely not a camera message";
    ASSERT_GT(::send(garbage.socket.fd(), junk, sizeof junk, 0), 0);
    EXPECT_TRUE(garbage.closedByPeer());
    EXPECT_TRUE(helperSaid("sent a malformed message (not a camera message (bad magic))"));

    // Buffers that lie about their memory are refused and handed back as rejected.
    const std::uint64_t frameBytes = 7680ull * 1080ull;
    struct Lie {
        int fd;
        camera::BufferDescription description;
        const char* log;
    } lies[] = {
        {sealedMemfd(frameBytes, false), {1, 0, 1920, 1080, 7680, 0, frameBytes}, "memory is not sealed against shrinking"},
        {sealedMemfd(4096), {2, 0, 1920, 1080, 7680, 0, frameBytes}, "smaller than the"},
        {sealedMemfd(frameBytes), {3, 0, 1920, 1080, 7680, 0, 4096}, "too small for its frame"},
    };
    RawClient liar(session_->socketPath());
    const std::uint32_t sinkId = liar.sinkId();
    ASSERT_NE(sinkId, 0u);
    for (auto& lie : lies) {
        ASSERT_EQ(liar.socket.send(camera::Message::of(MessageType::AddBuffer, lie.description), lie.fd), CameraSocket::Status::Ok);
        ::close(lie.fd);
        auto release = liar.next(MessageType::ReleaseBuffer);
        ASSERT_TRUE(release) << lie.log;
        EXPECT_EQ(release->as<camera::BufferRelease>()->reason, std::uint32_t(camera::ReleaseReason::Rejected));
        EXPECT_TRUE(helperSaid(QString::fromLatin1(lie.log))) << lie.log;
    }
    // A frame in a buffer never shared, and a descriptor on a message that takes none.
    ASSERT_EQ(liar.socket.send(camera::Message::of(MessageType::Frame, camera::FrameAnnouncement{sinkId, 99, 0, 1920, 1080, 7680, 0, 30, 0})),
              CameraSocket::Status::Ok);
    EXPECT_TRUE(helperSaid("unknown buffer 99"));
    const int stray = sealedMemfd(16);
    ASSERT_EQ(liar.socket.send(camera::Message::of(MessageType::StartSink, camera::SinkCommand{sinkId, 0}), stray),
              CameraSocket::Status::Ok);
    ::close(stray);
    EXPECT_TRUE(liar.closedByPeer());

    // A client that shares a real buffer, announces a frame and vanishes at once.
    {
        auto frame = PixelBuffer::create({PixelFormat::BGRA, 1920, 1080}, PixelBuffer::Storage::SharedMemory);
        RawClient vanishing(session_->socketPath());
        const std::uint32_t id = vanishing.sinkId();
        vanishing.socket.send(camera::Message::of(MessageType::AddBuffer,
                                                  camera::BufferDescription{1, 0, 1920, 1080, frame->bytesPerRow(0), 0,
                                                                            frame->dataSize()}),
                              frame->sharedMemoryFd());
        vanishing.socket.send(camera::Message::of(MessageType::StartSink, camera::SinkCommand{id, 0}));
        vanishing.socket.send(camera::Message::of(MessageType::Frame,
                                                  camera::FrameAnnouncement{id, 1, 0, 1920, 1080, frame->bytesPerRow(0), 1, 30, 0}));
    }
    EXPECT_TRUE(helperSaid("closed the connection")) << session_->helperOutput().toStdString();

    // The application's frames still reach a reader.
    QProcess* reader = session_->startReader(3, session_->path(QStringLiteral("after-faults.raw")));
    ASSERT_TRUE(feedUntil(sink, [&] { return reader->state() == QProcess::NotRunning; }));
    EXPECT_EQ(reader->exitCode(), 0);
    EXPECT_EQ(QFileInfo(session_->path(QStringLiteral("after-faults.raw"))).size(), 3 * 1920 * 1080 * 4);
    EXPECT_EQ(session_->helper()->state(), QProcess::Running);
}

TEST_F(CameraHelperTest, MemoryShrunkWhileTheHelperChecksItIsRefusedAndNeverRead)
{
    // The preloaded library cuts this client's memory to one page and seals it at the
    // moment the helper asks for its seals, as a client racing the helper could.
    ASSERT_TRUE(session_->startHelper(QStringLiteral(VANTLE_SHRINK_WHEN_CHECKED))) << session_->helperOutput().toStdString();
    VirtualCameraSink sink(session_->socketPath());
    sink.start();
    ASSERT_TRUE(spinUntil([&] { return sink.isConnected() && sink.isSinkRunning(); }));

    const std::uint64_t frameBytes = 7680ull * 1080ull;
    const int memory = ::memfd_create("shrinks-when-checked", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    ASSERT_EQ(::ftruncate(memory, off_t(frameBytes)), 0);
    RawClient racer(session_->socketPath());
    const std::uint32_t sinkId = racer.sinkId();
    ASSERT_NE(sinkId, 0u);
    ASSERT_EQ(racer.socket.send(camera::Message::of(MessageType::AddBuffer,
                                                    camera::BufferDescription{1, 0, 1920, 1080, 7680, 0, frameBytes}),
                                memory),
              CameraSocket::Status::Ok);
    racer.socket.send(camera::Message::of(MessageType::StartSink, camera::SinkCommand{sinkId, 0}));
    racer.socket.send(camera::Message::of(MessageType::Frame, camera::FrameAnnouncement{sinkId, 1, 0, 1920, 1080, 7680, 0, 30, 0}));

    // Were the buffer taken, publishing its frame would read the missing pages and kill
    // the helper; a reader makes the helper publish.
    QProcess* reader = session_->startReader(3, session_->path(QStringLiteral("after-race.raw")));
    const bool read = feedUntil(sink, [&] { return reader->state() == QProcess::NotRunning; });
    ASSERT_EQ(session_->helper()->state(), QProcess::Running)
        << "the helper died of signal " << session_->helper()->exitCode() << "\n" << session_->helperOutput().toStdString();
    ASSERT_TRUE(read);
    EXPECT_EQ(reader->exitCode(), 0);
    EXPECT_EQ(QFileInfo(session_->path(QStringLiteral("after-race.raw"))).size(), 3 * 1920 * 1080 * 4);
    EXPECT_TRUE(helperSaid(QStringLiteral("refused buffer 1 of process %1: memory of 4096 bytes is smaller").arg(::getpid())))
        << session_->helperOutput().toStdString();
    auto release = racer.next(MessageType::ReleaseBuffer);
    ASSERT_TRUE(release);
    EXPECT_EQ(release->as<camera::BufferRelease>()->bufferId, 1u);
    EXPECT_EQ(release->as<camera::BufferRelease>()->reason, std::uint32_t(camera::ReleaseReason::Rejected));
    // The race was really run: the memory was cut and sealed inside the helper.
    struct stat info{};
    ASSERT_EQ(::fstat(memory, &info), 0);
    EXPECT_EQ(info.st_size, 4096);
    EXPECT_TRUE(::fcntl(memory, F_GET_SEALS) & F_SEAL_SHRINK);
    ::close(memory);
}

TEST_F(CameraHelperTest, AClientThatNeverReadsIsCutOffAndTheOthersGoOn)
{
    VirtualCameraSink sink(session_->socketPath());
    QSignalSpy connection(&sink, &VirtualCameraSink::connectionChanged);
    sink.start();
    ASSERT_TRUE(spinUntil([&] { return sink.isConnected() && sink.isSinkRunning(); }));

    // Every start of a sink that is not there is answered; this client reads no answer,
    // so they pile up in the helper once its socket is full.
    RawClient silent(session_->socketPath());
    ASSERT_TRUE(silent.socket.isOpen());
    bool ended = false;
    for (int sent = 0; sent < 20000 && !ended;) {
        switch (silent.socket.send(camera::Message::of(MessageType::StartSink, camera::SinkCommand{1, 0}))) {
        case CameraSocket::Status::Ok: ++sent; break;
        case CameraSocket::Status::WouldBlock: {
            pollfd writable{silent.socket.fd(), POLLOUT, 0};
            ::poll(&writable, 1, 100);
            break;
        }
        default: ended = true; break;
        }
    }
    EXPECT_TRUE(silent.closedByPeer());
    EXPECT_TRUE(helperSaid(QStringLiteral("Vantle Virtual Camera client %1 stopped reading: cut off with 256 messages waiting")
                               .arg(::getpid())))
        << session_->helperOutput().toStdString();

    // The application's connection was never touched, and its frames still reach a reader.
    QProcess* reader = session_->startReader(3, session_->path(QStringLiteral("after-silent.raw")));
    ASSERT_TRUE(feedUntil(sink, [&] { return reader->state() == QProcess::NotRunning; }));
    EXPECT_EQ(reader->exitCode(), 0);
    EXPECT_EQ(QFileInfo(session_->path(QStringLiteral("after-silent.raw"))).size(), 3 * 1920 * 1080 * 4);
    EXPECT_TRUE(sink.isConnected());
    EXPECT_EQ(connection.count(), 1) << "connected once, never dropped";
}

TEST_F(CameraHelperTest, FramesOfAnotherGeometryAreRejectedNeverRead)
{
    VirtualCameraSink sink(session_->socketPath());
    sink.start();
    ASSERT_TRUE(spinUntil([&] { return sink.isConnected() && sink.isSinkRunning(); }));
    // The sink's one format is 1920x1080: a smaller frame goes into a pool of its own
    // size (never into a buffer of another size) and the helper refuses it.
    auto small = PixelBuffer::create({PixelFormat::BGRA, 640, 480});
    EXPECT_EQ(sink.enqueue(small), VirtualCameraSink::EnqueueResult::Sent);
    ASSERT_TRUE(spinUntil([&] { return sink.counters().rejected == 1; }));
    EXPECT_TRUE(helperSaid("does not match the sink's 1920x1080 BGRA"));

    // An announcement that claims more than its buffer holds is refused too.
    auto frame = PixelBuffer::create({PixelFormat::BGRA, 1920, 1080}, PixelBuffer::Storage::SharedMemory);
    RawClient raw(session_->socketPath());
    const std::uint32_t id = raw.sinkId();
    raw.socket.send(camera::Message::of(MessageType::AddBuffer, camera::BufferDescription{4, 0, 1920, 1080, frame->bytesPerRow(0), 0,
                                                                                          frame->dataSize()}),
                    frame->sharedMemoryFd());
    raw.socket.send(camera::Message::of(MessageType::Frame,
                                        camera::FrameAnnouncement{id, 4, 0, 1920, 2160, frame->bytesPerRow(0), 0, 30, 0}));
    auto release = raw.next(MessageType::ReleaseBuffer);
    ASSERT_TRUE(release);
    EXPECT_EQ(release->as<camera::BufferRelease>()->reason, std::uint32_t(camera::ReleaseReason::Rejected));
    EXPECT_TRUE(helperSaid("does not match its buffer"));
}

TEST_F(CameraHelperTest, SinkWaitsForAMissingHelperAndReconnectsAfterARestart)
{
    session_->stopHelper();
    test::LogCapture log;
    VirtualCameraSink sink(session_->socketPath());
    sink.start();
    ASSERT_TRUE(spinUntil([&] { return log.contains("Virtual camera: no camera helper at"); }));
    EXPECT_FALSE(sink.isConnected());
    EXPECT_EQ(sink.activeStreamsCount(), 0);
    EXPECT_EQ(sink.enqueue(sink.acquireBuffer()), VirtualCameraSink::EnqueueResult::NotConnected);

    QSignalSpy connection(&sink, &VirtualCameraSink::connectionChanged);
    ASSERT_TRUE(session_->startHelper());
    ASSERT_TRUE(spinUntil([&] { return sink.isConnected() && sink.isSinkRunning(); }));
    const auto firstSink = sink.device()->streams[1].id;

    session_->stopHelper();
    ASSERT_TRUE(spinUntil([&] { return !sink.isConnected(); }));
    EXPECT_FALSE(sink.device());
    EXPECT_EQ(sink.enqueue(sink.acquireBuffer()), VirtualCameraSink::EnqueueResult::NotConnected);

    ASSERT_TRUE(session_->startHelper());
    ASSERT_TRUE(spinUntil([&] { return sink.isConnected() && sink.isSinkRunning(); }));
    EXPECT_NE(sink.device()->streams[1].id, firstSink);
    ASSERT_TRUE(spinUntil([&] { return connection.count() >= 3; }));
    // Buffers are passed anew to the new helper: frames are accepted again.
    EXPECT_EQ(sink.enqueue(sink.acquireBuffer()), VirtualCameraSink::EnqueueResult::Sent);
}

TEST_F(CameraHelperTest, PropertyWritesApplyOnlySaneValuesAndAFrameRateReplacesTheStreams)
{
    VirtualCameraSink sink(session_->socketPath());
    sink.start();
    ASSERT_TRUE(spinUntil([&] { return sink.isConnected() && sink.isSinkRunning(); }));
    const auto before = *sink.device();
    auto sinkId = [&] { return sink.device() ? sink.device()->streams.at(1).id : 0u; };

    // A write sends no notice of its own; a client connecting makes the helper send one.
    auto notice = [&] {
        RawClient probe(session_->socketPath());
        auto properties = probe.next(MessageType::Properties);
        return properties ? Json::parse(properties->textPayload()) : Json();
    };
    struct Write {
        Json values;
        bool debugging;
        int fps;
    } writes[] = {
        {{{"dbng", 2}}, false, 30},       // not 0 or 1
        {{{"dbng", "yes"}}, false, 30},
        {{{"dbng", true}}, true, 30},
        {{{"dbng", 0}}, false, 30},
        {{{"fpsi", 0}}, false, 30},       // no sane period
        {{{"fpsi", -5}}, false, 30},
        {{{"fpsi", "60"}}, false, 30},    // not a number
        {{{"clco", 9}, {"stco", 4}}, false, 30},   // read-only
    };
    for (const auto& w : writes) {
        ASSERT_TRUE(sink.setProperties(w.values));
        const Json properties = notice();
        EXPECT_EQ(properties["dbng"], w.debugging) << w.values.dump();
        EXPECT_EQ(properties["fpsi"], w.fps) << w.values.dump();
        EXPECT_EQ(properties["stco"], 0) << w.values.dump();
    }
    EXPECT_TRUE(helperSaid("Vantle Virtual Camera ignoring frame rate 0"));
    EXPECT_EQ(sinkId(), before.streams[1].id);   // nothing was restarted

    // 60: both streams replaced with new ids, the sink found and started again.
    ASSERT_TRUE(sink.setProperties({{"fpsi", 60}}));
    ASSERT_TRUE(spinUntil([&] {
        const auto d = sink.device();
        return d && d->streams.size() == 2 && d->streams[1].id != before.streams[1].id && sink.isSinkRunning();
    }));
    EXPECT_NE(sink.device()->streams[0].id, before.streams[0].id);
    EXPECT_TRUE(helperSaid("Vantle Frame duration changed, restarting streams"));
    EXPECT_EQ(notice()["fpsi"], 60);
    const auto afterRestart = sinkId();
    // 60 again changes nothing.
    ASSERT_TRUE(sink.setProperties({{"fpsi", 60}}));
    EXPECT_EQ(notice()["fpsi"], 60);
    EXPECT_EQ(sinkId(), afterRestart);

    // Frames reach a reader through the new sink.
    QProcess* reader = session_->startReader(2, session_->path(QStringLiteral("at-60.raw")));
    ASSERT_TRUE(feedUntil(sink, [&] { return reader->state() == QProcess::NotRunning; }));
    EXPECT_EQ(reader->exitCode(), 0);
    EXPECT_EQ(QFileInfo(session_->path(QStringLiteral("at-60.raw"))).size(), 2 * 1920 * 1080 * 4);
}

} // namespace
} // namespace vantle
