// The program's listeners against peers that mean harm, over loopback: floods of silent
// connections, peers that never read, names and bodies beyond any size. Through each,
// the process keeps a bounded number of threads, nothing waits for a peer without bound,
// the log stays readable, and the presentation still moves on as `vantle://next` asks.
#include "app/main/ProgramParts.h"

#include "app/control/OSCCommandServer.h"
#include "app/control/StreamDeckLinkListener.h"
#include "app/link/ApplicationServiceParameters.h"
#include "app/link/BasicControlMessage.h"
#include "app/link/CompanionApprovals.h"
#include "app/link/CrossDeviceCommandType.h"
#include "app/link/VeskoNetworkServer.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/output/ProgramFeedState.h"
#include "app/output/ProgramFrameTap.h"
#include "app/output/VirtualCameraSink.h"
#include "app/render/RenderQueue.h"
#include "platform/dispatch/SerialQueue.h"
#include "app/shell/Presentation.h"
#include "app/shell/Settings.h"
#include "app/shell/UrlCommandHandler.h"
#include "app/shell/VideoSourcesState.h"
#include "camera-extension/protocol/CameraSocket.h"
#include "platform/core/Log.h"
#include "streamdeck-plugin/TarquelleClient.h"
#include "tests/app/control/OscTools.h"
#include "tests/app/link/ControlBody.h"
#include "tests/app/link/WebcamPeer.h"
#include "tests/support/FakeCameraHelper.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vantle {
namespace {

using test::spinEvents;
using test::spinUntil;

constexpr quint32 kCameraAvailable = 6, kControl = 9;
// The kind an older plug-in sent its key commands in; the link has no such kind.
constexpr quint32 kOldPluginCommand = 13;
constexpr int kFlood = 300;
// Threads the program may start on its own while a test runs (pools, codecs, timers).
constexpr int kThreadSlack = 16;
// A log line that shows a peer's text shows an excerpt of it, and a peer's flood is told
// in a few lines, not one per message.
constexpr qsizetype kLongestLogLine = 1000;
constexpr qsizetype kMostLogLines = 1000;

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// A TCP peer that reads nothing: its receive buffer is as small as the system allows, so
// what is sent to it piles up on the program's side.
class DeafPeer {
public:
    explicit DeafPeer(quint16 port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        const int small = 1024;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~DeafPeer() { ::close(fd_); }
    bool connected() const { return connected_; }

    // One framed message, the program's loop turning while the socket is full.
    bool send(quint32 type, const QByteArray& body)
    {
        QByteArray bytes(8, Qt::Uninitialized);
        qToLittleEndian<quint32>(type, bytes.data());
        qToLittleEndian<quint32>(quint32(body.size()), bytes.data() + 4);
        bytes += body;
        qsizetype sent = 0;
        return spinUntil([&] {
            const ssize_t n = ::send(fd_, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) sent += n;
            return sent == bytes.size() || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        }) && sent == bytes.size();
    }
    // Whether the program has closed its end. The peer stops being deaf to see that: what
    // the kernel still held of the program's answers when it closed comes first, and
    // through the small window, read a little at each turn, it came at a few kilobytes a
    // second on a loaded machine; so the buffer is widened and all there is read at once.
    bool closedByProgram()
    {
        const int wide = 4 << 20;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &wide, sizeof wide);
        return spinUntil([&] {
            char bytes[1 << 16];
            while (true) {
                const ssize_t n = ::recv(fd_, bytes, sizeof bytes, MSG_DONTWAIT);
                if (n > 0) continue;
                return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            }
        }, 20000);
    }

private:
    int fd_;
    bool connected_ = false;
};

// Silent TCP connections to one port, all from 127.0.0.1.
class SilentFlood {
public:
    SilentFlood(quint16 port, int count)
    {
        for (int i = 0; i < count; ++i) {
            sockets_.push_back(std::make_unique<QTcpSocket>());
            sockets_.back()->connectToHost(QHostAddress::LocalHost, port);
            // The program takes them as they come; a burst beyond the listen queue would
            // only wait in the kernel, which is not the program's to bound.
            if (i % 10 == 9) spinEvents();
        }
    }
    int closed() const
    {
        return int(std::count_if(sockets_.begin(), sockets_.end(), [](const auto& s) {
            s->readAll();
            return s->state() == QAbstractSocket::UnconnectedState;
        }));
    }
    // Turns the loop until `open` of the connections stay open, keeping the most threads
    // seen meanwhile.
    bool settlesAt(int open, int& mostThreads, int maxMs = 20000) const
    {
        const bool settled = spinUntil([&] {
            mostThreads = std::max(mostThreads, threadCount());
            return closed() == int(sockets_.size()) - open;
        }, maxMs);
        return settled;
    }

private:
    std::vector<std::unique_ptr<QTcpSocket>> sockets_;
};

class HostilePeersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setLogSink([this](const QString& line) {
            std::lock_guard lock(mutex_);
            lines_ << line;
        });
        parts_ = std::make_unique<ProgramParts>();
        Script::CardList cards;
        for (int i = 0; i < 40; ++i) cards.push_back(std::make_shared<Card>(QStringLiteral("Card %1").arg(i)));
        document_ = std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
        Presentation::shared().latestDoc = nullptr;
        Presentation::shared().registerDocument(document_);
        spinEvents();
        baseThreads_ = threadCount();
    }
    void TearDown() override
    {
        Presentation::shared().finish();
        spinEvents();
        Presentation::shared().latestDoc = nullptr;
        parts_.reset();
        setLogSink(nullptr);
    }

    // `vantle://next` through the URL handler moves the live card one on.
    bool presentationAdvances()
    {
        const auto& cards = document_->script()->cards();
        const auto index = [&]() -> int {
            const std::optional<QUuid> current = document_->script()->currentCardId.get();
            for (std::size_t i = 0; current && i < cards.size(); ++i)
                if (cards[i]->id() == *current) return int(i);
            return -1;
        };
        const int before = index();
        UrlCommandHandler::handleOpenURLs({QStringLiteral("vantle://next")});
        return spinUntil([&] { return index() == before + 1; });
    }
    // Threads beyond those the program had when the test began.
    bool threadsBounded(int most, int allowed) const { return most <= baseThreads_ + allowed + kThreadSlack; }
    void expectReadableLog()
    {
        std::lock_guard lock(mutex_);
        EXPECT_LE(lines_.size(), kMostLogLines);
        for (const QString& line : lines_) {
            EXPECT_LE(line.size(), kLongestLogLine) << line.left(200).toStdString();
            EXPECT_FALSE(line.contains(QChar(0x1b))) << "a peer's escape sequence reached the log";
        }
    }
    bool logged(const QString& text)
    {
        return spinUntil([&] {
            std::lock_guard lock(mutex_);
            return !lines_.filter(text).isEmpty();
        });
    }

    std::unique_ptr<ProgramParts> parts_;
    std::shared_ptr<TarquelleDoc> document_;
    int baseThreads_ = 0;
    std::mutex mutex_;
    QStringList lines_;
};

VeskoNetworkServer& webcamServer()
{
    return dynamic_cast<VeskoNetworkServer&>(VeskoServer::shared());
}

// A flood from one address gets as many connections, and so threads, as one peer may
// have; those say nothing and are closed once the greeting's time is up, and a device
// is served afterwards.
TEST_F(HostilePeersTest, WebcamServerSilentFlood)
{
    VeskoNetworkServer& server = webcamServer();
    int most = 0;
    {
        SilentFlood flood(server.port(), kFlood);
        ASSERT_TRUE(flood.settlesAt(int(VeskoNetworkServer::kMaxConnectionsPerPeer), most));
        EXPECT_EQ(server.cameraList->size(), VeskoNetworkServer::kMaxConnectionsPerPeer);
        EXPECT_TRUE(threadsBounded(most, int(VeskoNetworkServer::kMaxConnectionsPerPeer))) << most << " threads";
        EXPECT_TRUE(presentationAdvances());
        // No greeting: closed after the deadline, without anyone leaving.
        ASSERT_TRUE(flood.settlesAt(0, most));
        EXPECT_TRUE(spinUntil([&] { return server.cameraList->empty(); }));
    }
    test::WebcamPeer device(server.port());
    ASSERT_TRUE(device.receive());   // greeting
    device.send(kCameraAvailable, QByteArray("After the flood"));
    EXPECT_TRUE(spinUntil([&] { return server.cameraList->size() == 1 && server.cameraList->front()->name() == "After the flood"; }));
    EXPECT_TRUE(presentationAdvances());
    expectReadableLog();
}

// A device in use that stops reading is let go once its queue is full, and the captions
// sent to it meanwhile are bounded by it; a name beyond any device's is refused, and one
// with an escape sequence is logged escaped.
TEST_F(HostilePeersTest, WebcamServerDeafPeerAndOversizedNames)
{
    VeskoNetworkServer& server = webcamServer();
    {
        // A device the user let in, so that the captions go to it.
        const CompanionApprovals::Device device{CompanionApprovals::Kind::webcamApp, QStringLiteral("Deaf")};
        CompanionApprovals::shared().approve(device);
        DeafPeer deaf(server.port());
        ASSERT_TRUE(deaf.connected());
        ASSERT_TRUE(deaf.send(kCameraAvailable, QByteArray("Deaf")));
        ASSERT_TRUE(spinUntil([&] { return server.cameraList->size() == 1 && server.cameraList->front()->name() == "Deaf"; }));
        VideoSourcesState::shared().setMainCamera(QStringLiteral("Deaf"), false, std::nullopt);
        ASSERT_TRUE(spinUntil([&] { return server.cameraList->front()->isInUse(); }));
        const QString caption(256 * 1024, u'c');
        // Four times the bound: without it, all of it would wait in the process.
        const int captions = int(4 * kMaxQueuedBytes / caption.size());
        for (int i = 0; i < captions && !server.cameraList->empty(); ++i) {
            server.sendTeleprompterText(caption);
            spinEvents();
        }
        EXPECT_TRUE(deaf.closedByProgram());
        EXPECT_TRUE(spinUntil([&] { return server.cameraList->empty(); }));
        EXPECT_TRUE(presentationAdvances());
        CompanionApprovals::shared().withdraw(device);
    }
    {
        test::WebcamPeer huge(server.port());
        huge.send(kCameraAvailable, QByteArray(1 << 20, 'n'));
        EXPECT_TRUE(huge.closedByServer());
        EXPECT_TRUE(spinUntil([&] { return server.cameraList->empty(); }));
    }
    test::WebcamPeer forger(server.port());
    for (int i = 0; i < 5000; ++i) forger.send(13, QByteArray("a kind no camera takes"));
    forger.send(kCameraAvailable, QByteArray("Cam\x1b[2J\nforged line"));
    EXPECT_TRUE(spinUntil([&] { return server.cameraList->size() == 1 && !server.cameraList->front()->name().isEmpty(); }));
    EXPECT_TRUE(presentationAdvances());
    expectReadableLog();
}

std::shared_ptr<VeskoNetworkCamera> cameraAt(const QString& name, const QString& address)
{
    for (const auto& camera : webcamServer().cameraList.get())
        if (camera->name() == name && camera->peerAddress().isEqual(QHostAddress(address))) return camera;
    return nullptr;
}

// The program feed is chosen for a device by its name. The device goes, and a host
// elsewhere that announces that name gets no frame of the program, and is no output.
TEST_F(HostilePeersTest, TheProgramFeedIsNotSentToAHostThatTakesTheChosenDevicesName)
{
    VeskoNetworkServer& server = webcamServer();
    CompanionApprovals& approvals = CompanionApprovals::shared();
    // Approved before approvals had addresses: the device's first visit binds it.
    approvals.approve({CompanionApprovals::Kind::webcamApp, QStringLiteral("Desk")});
    ProgramFeedState& feed = ProgramFeedState::shared();
    const PixelBufferRef program = PixelBuffer::create({PixelFormat::BGRA, 1280, 720});
    program->fill(0xFF1E968C);
    feed.setProgramFrame([program] { return program; });
    feed.outputDeviceName.set(QStringLiteral("Desk"));
    feed.shouldSendToVesko.set(true);
    const auto sendFrames = [&] {
        for (int i = 0; i < 3; ++i) renderQueue().sync([&] { feed.sendProgramFrame(); });
    };
    {
        test::WebcamPeer device(server.port());
        ASSERT_TRUE(device.receive());
        device.send(kCameraAvailable, QByteArray("Desk"));
        ASSERT_TRUE(spinUntil([&] { return cameraAt("Desk", "127.0.0.1") && cameraAt("Desk", "127.0.0.1")->isApproved(); }));
        sendFrames();
        EXPECT_TRUE(device.receiveOf({3u}));   // the feed's parameter sets
        device.leave();
        ASSERT_TRUE(spinUntil([&] { return server.cameraList->empty(); }));
    }
    test::WebcamPeer impostor(server.port(), QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(impostor.receive());
    impostor.send(kCameraAvailable, QByteArray("Desk"));
    ASSERT_TRUE(spinUntil([&] { return cameraAt("Desk", "127.0.0.2") != nullptr; }));
    ASSERT_TRUE(spinUntil([&] { return feed.devices->size() == 1; }));
    sendFrames();
    feed.startSending();
    const auto taken = cameraAt("Desk", "127.0.0.2");
    EXPECT_FALSE(taken->isApproved());
    EXPECT_FALSE(taken->hasEncoder());
    EXPECT_FALSE(taken->isSendingProgramFeed());
    EXPECT_EQ(feed.chosenDevice(), nullptr);
    // What it hears next is what is sent to it alone: no parameter sets came before.
    taken->send(VideoMessageType::control, QByteArray("{}"));
    const auto next = impostor.receiveOf({3u, 2u, 9u});
    ASSERT_TRUE(next);
    EXPECT_EQ(next->type, 9u);

    feed.shouldSendToVesko.set(false);
    feed.outputDeviceName.set(QString());
    feed.setProgramFrame([] { return ProgramFrameTap::shared().newestFrame(); });
    for (const auto& device : approvals.approved.get())
        if (device.name == QStringLiteral("Desk")) approvals.withdraw(device);
}

// Sixteen strangers from four addresses, four apiece, greeting as cameras: they hold the
// strangers' share of the connections, and the approved device still gets in and is let in.
TEST_F(HostilePeersTest, StrangersFromFourAddressesDoNotLockOutTheApprovedDevice)
{
    VeskoNetworkServer& server = webcamServer();
    CompanionApprovals& approvals = CompanionApprovals::shared();
    const CompanionApprovals::Device desk{CompanionApprovals::Kind::webcamApp, QStringLiteral("Desk"),
                                          QStringLiteral("127.0.0.1")};
    approvals.approve(desk);
    std::vector<std::unique_ptr<QTcpSocket>> strangers;
    for (int host = 2; host <= 5; ++host)
        for (int i = 0; i < 4; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            ASSERT_TRUE(socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(host)), 0));
            socket->connectToHost(QHostAddress::LocalHost, server.port());
            strangers.push_back(std::move(socket));
            spinEvents();
        }
    int greeted = 0;
    for (auto& stranger : strangers) {
        ASSERT_TRUE(spinUntil([&] {
            return stranger->bytesAvailable() >= 8 || stranger->state() == QAbstractSocket::UnconnectedState;
        }));
        if (stranger->bytesAvailable() < 8) continue;
        ++greeted;
        stranger->write(QByteArray("\6\0\0\0\x08\0\0\0Stranger", 16));
    }
    EXPECT_LE(greeted, int(VeskoNetworkServer::kMaxUnapprovedConnections));
    test::WebcamPeer device(server.port());
    ASSERT_TRUE(device.receive());
    device.send(kCameraAvailable, QByteArray("Desk"));
    ASSERT_TRUE(spinUntil([&] { return cameraAt("Desk", "127.0.0.1") && cameraAt("Desk", "127.0.0.1")->isApproved(); }));
    EXPECT_TRUE(presentationAdvances());
    expectReadableLog();
    approvals.withdraw(desk);
}

StreamDeckLinkListener& streamDeck()
{
    return dynamic_cast<StreamDeckLinkListener&>(StreamDeckListener::shared());
}

// The newest connection is the plug-in: a flood leaves one open and no thread behind,
// and the plug-in that comes after it is served its lists.
TEST_F(HostilePeersTest, StreamDeckSilentFlood)
{
    StreamDeckLinkListener& listener = streamDeck();
    ASSERT_TRUE(listener.isListening());
    int most = 0;
    {
        SilentFlood flood(listener.port(), kFlood);
        ASSERT_TRUE(flood.settlesAt(1, most));
        EXPECT_TRUE(threadsBounded(most, 0)) << most << " threads";
        EXPECT_TRUE(presentationAdvances());
    }
    TarquelleClient plugin;
    plugin.connectToPort(listener.port());
    ASSERT_TRUE(spinUntil([&] { return listener.client() != nullptr; }));
    EXPECT_TRUE(spinUntil([&] { return plugin.videoSources().has_value(); }));
    expectReadableLog();
}

// A plug-in that asks and asks but never reads the answers is let go once they fill its
// queue; an older plug-in's commands (of the largest size, with terminal escapes, by the
// thousand) change nothing, and a body beyond the largest leaves the log readable and the
// presentation moving.
TEST_F(HostilePeersTest, StreamDeckDeafPeerAndOversizedBodies)
{
    StreamDeckLinkListener& listener = streamDeck();
    {
        DeafPeer deaf(listener.port());
        ASSERT_TRUE(deaf.connected());
        ASSERT_TRUE(spinUntil([&] { return listener.client() != nullptr; }));
        const QByteArray request = BasicControlMessage(CrossDeviceCommandType::requestSourcesList).encode();
        // Each answer is longer than its request: asking for four times the bound's worth at most.
        const qsizetype requests = 4 * kMaxQueuedBytes / request.size();
        qsizetype asked = 0;
        while (asked < requests && listener.client() && deaf.send(kControl, request)) {
            if (++asked % 256 == 0) spinEvents();
        }
        EXPECT_TRUE(deaf.closedByProgram());
        EXPECT_TRUE(spinUntil([&] { return listener.client() == nullptr; }));
    }
    EXPECT_TRUE(presentationAdvances());
    {
        test::WebcamPeer plugin(listener.port());   // the same framing
        const auto before = document_->script()->currentCardId.get();
        plugin.send(kOldPluginCommand, QByteArray("vantle://next/") + QByteArray((1 << 20) - 14, 'x'));
        plugin.send(kOldPluginCommand, QByteArray("vantle://next\x1b[2J"));
        for (int i = 0; i < 5000; ++i) plugin.send(kOldPluginCommand, QByteArray("vantle://next"));
        plugin.sendRaw(kControl, (1u << 20) + 1, QByteArray("head"));
        EXPECT_TRUE(plugin.closedByServer());
        EXPECT_EQ(document_->script()->currentCardId.get(), before);
    }
    EXPECT_TRUE(presentationAdvances());
    expectReadableLog();
}

OSCCommandServer& oscServer()
{
    return dynamic_cast<OSCCommandServer&>(OSCService::shared());
}

// Datagrams that never stop coming take turns with the rest of the program instead of
// holding it; empty, broken and largest ones among them change nothing.
TEST_F(HostilePeersTest, OscServerFloodOfDatagrams)
{
    const std::uint16_t port = test::freeUdpPort();
    Settings::shared().oscServerPort.set(port);
    OSCCommandServer& server = oscServer();
    server.startServer();
    ASSERT_EQ(server.port(), port);

    QByteArray largest("/vantle/unknown\0,s\0\0", 20);
    largest += QByteArray(65000, 's');
    largest += QByteArray(4 - largest.size() % 4, '\0');
    const QByteArray odd[] = {QByteArray(), QByteArray("not osc at all"), QByteArray("#bundle\0", 8), largest};
    // A well-formed message that asks for nothing: each is read and handled.
    const QByteArray unknown("/vantle/unknown\0,\0\0\0", 20);
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread flood([&] {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Bounded in count, should the test stop asking.
        const auto send = [&](const QByteArray& d) {
            if (::sendto(fd, d.constData(), size_t(d.size()), 0, reinterpret_cast<sockaddr*>(&address), sizeof address) >= 0)
                ++sent;
        };
        for (const QByteArray& d : odd) send(d);
        for (int i = 0; i < 5'000'000 && !stop; ++i) send(unknown);
        ::close(fd);
    });
    EXPECT_TRUE(spinUntil([&] { return sent > 10'000; }));
    EXPECT_TRUE(presentationAdvances());
    EXPECT_TRUE(presentationAdvances());
    stop = true;
    flood.join();
    EXPECT_TRUE(threadsBounded(threadCount(), 0));
    EXPECT_TRUE(presentationAdvances());
    expectReadableLog();
}

// Properties of nearly a packet's size, so that a few fill the socket.
Json bulkyProperties(int i)
{
    Json values = Json::object();
    values["note"] = std::string(48 * 1024, char('a' + i % 26));
    return values;
}

// A helper that reads nothing for a while still gets the start of its sink once it
// reads; one that reads nothing at all is let go with at most the outbox waiting, and
// one that sends a packet beyond any message's size is let go too. The program goes on
// all the while and connects again.
TEST_F(HostilePeersTest, CameraSocketSlowDeafAndOversizedHelpers)
{
    test::FakeCameraHelper helper;
    VirtualCameraSink sink(QString::fromStdString(helper.path()));
    sink.start();
    ASSERT_TRUE(helper.accept());
    ASSERT_TRUE(spinUntil([&] { return sink.isConnected(); }));

    // Slow: the socket fills, then the device is described; the start waits and goes.
    for (int i = 0; i < 32 && sink.counters().waiting == 0; ++i) ASSERT_TRUE(sink.setProperties(bulkyProperties(i)));
    ASSERT_GT(sink.counters().waiting, 0u) << "the socket never filled";
    const std::uint64_t waiting = sink.counters().waiting;
    helper.client().send(camera::Message::text(camera::MessageType::Device, R"({"streams":[{"id":1},{"id":2}]})"));
    ASSERT_TRUE(spinUntil([&] { return sink.counters().waiting == waiting + 1; })) << "the start waits in the outbox";
    EXPECT_TRUE(helper.receives(camera::MessageType::StartSink));
    EXPECT_TRUE(spinUntil([&] { return sink.counters().waiting == 0; }));
    EXPECT_TRUE(presentationAdvances());

    // Deaf: more than the outbox holds; the connection is given up, never grown.
    int most = threadCount();
    std::uint64_t mostWaiting = 0;
    for (int i = 0; i < int(VirtualCameraSink::kMaxOutbox) * 2 && sink.isConnected(); ++i) {
        sink.setProperties(bulkyProperties(i));
        mostWaiting = std::max(mostWaiting, sink.counters().waiting);
        most = std::max(most, threadCount());
    }
    EXPECT_LE(mostWaiting, VirtualCameraSink::kMaxOutbox);
    EXPECT_TRUE(logged(QStringLiteral("the camera helper stopped reading")));
    EXPECT_TRUE(threadsBounded(most, 0));
    EXPECT_TRUE(presentationAdvances());

    // Oversized: a packet larger than any message ends the connection.
    ASSERT_TRUE(helper.accept());
    ASSERT_TRUE(spinUntil([&] { return sink.isConnected(); }));
    const std::vector<std::uint8_t> packet(camera::kMaxPayload * 2, 0xAB);
    ASSERT_EQ(::send(helper.client().fd(), packet.data(), packet.size(), MSG_NOSIGNAL), ssize_t(packet.size()));
    EXPECT_TRUE(logged(QStringLiteral("malformed message from the camera helper")));
    EXPECT_TRUE(helper.accept()) << "the program connects again";
    EXPECT_TRUE(presentationAdvances());
    expectReadableLog();
}

} // namespace
} // namespace vantle
