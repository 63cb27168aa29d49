// The webcam-app server over loopback TCP, with a peer that speaks the device's side of
// the framed link: greeting, naming, parameter sets, stray kinds, oversized bodies and
// leaving.
#include "app/link/VeskoNetworkServer.h"

#include "platform/core/Log.h"
#include "tests/app/link/WebcamPeer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <mutex>

namespace vantle {
namespace {

using test::WebcamPeer;

class VeskoNetworkServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setLogSink([this](const QString& line) {
            std::lock_guard lock(mutex_);
            lines_ << line;
        });
        server_ = std::make_unique<VeskoNetworkServer>(
            [this](const QString& type, quint16 port) { advertised_ = {type, port}; });
        ASSERT_NE(server_->port(), 0);
    }
    void TearDown() override
    {
        server_.reset();
        setLogSink(nullptr);
    }

    bool logged(const QString& text)
    {
        return test::spinUntil([&] {
            std::lock_guard lock(mutex_);
            return lines_.filter(text).size() > 0;
        });
    }
    bool cameraCountIs(std::size_t n)
    {
        return test::spinUntil([&] { return server_->cameraList->size() == n; });
    }
    std::shared_ptr<VeskoNetworkCamera> camera(std::size_t i) { return server_->cameraList->at(i); }

    std::mutex mutex_;
    QStringList lines_;
    std::pair<QString, quint16> advertised_;
    std::unique_ptr<VeskoNetworkServer> server_;
};

TEST_F(VeskoNetworkServerTest, AdvertisesTheWebcamServiceOnTheListeningPort)
{
    EXPECT_EQ(advertised_.first, QStringLiteral("_tarquellestudio_vesko._tcp"));
    EXPECT_EQ(advertised_.second, server_->port());
}

TEST_F(VeskoNetworkServerTest, GreetsTheDeviceAndTakesItsName)
{
    WebcamPeer peer(server_->port());
    const auto hello = peer.receive();
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->type, 7u);
    EXPECT_EQ(hello->body, QByteArray("TQS"));
    ASSERT_TRUE(cameraCountIs(1));
    EXPECT_EQ(camera(0)->name(), QString());

    peer.send(6, QByteArray("Studio iPhone"));
    ASSERT_TRUE(test::spinUntil([&] { return camera(0)->name() == QStringLiteral("Studio iPhone"); }));
    EXPECT_TRUE(logged(QStringLiteral("Studio iPhone is available")));
    EXPECT_EQ(server_->camera(QStringLiteral("Studio iPhone")), camera(0));
}

TEST_F(VeskoNetworkServerTest, StreamRequestAsksForH264AndStopSaysStop)
{
    WebcamPeer peer(server_->port());
    ASSERT_TRUE(peer.receive());   // greeting
    ASSERT_TRUE(cameraCountIs(1));
    camera(0)->startVideoStream();
    const auto request = peer.receive();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->type, 4u);
    EXPECT_EQ(request->body, QByteArray("\"prefer-h264\""));
    EXPECT_TRUE(camera(0)->isRunning.get());

    camera(0)->stopVideoStream();
    const auto stop = peer.receive();
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->type, 5u);
    EXPECT_EQ(stop->body, QByteArray("stop"));
    EXPECT_FALSE(camera(0)->isRunning.get());
}

TEST_F(VeskoNetworkServerTest, StrayKindsAreLoggedAndTheStreamStaysInStep)
{
    WebcamPeer peer(server_->port());
    ASSERT_TRUE(cameraCountIs(1));
    peer.send(7, QByteArray("TQS"));
    peer.send(13, QByteArray("unknown kind, body still consumed"));
    peer.send(6, QByteArray("After"));
    EXPECT_TRUE(logged(QStringLiteral("Ignored message type handshake")));
    EXPECT_TRUE(logged(QStringLiteral("Ignored message type invalid")));
    EXPECT_TRUE(test::spinUntil([&] { return camera(0)->name() == QStringLiteral("After"); }));
}

TEST_F(VeskoNetworkServerTest, ParameterSetCountChoosesTheCodec)
{
    WebcamPeer peer(server_->port());
    ASSERT_TRUE(cameraCountIs(1));
    // Each entry carries four leading bytes before the NAL unit.
    peer.send(3, QByteArray(R"({"parameters":["AAAAAWdCwB4=","AAAAAWjOPIA="]})"));
    ASSERT_TRUE(test::spinUntil([&] { return camera(0)->decoderIsH264() == std::optional<bool>(true); }));

    peer.send(3, QByteArray(R"({"parameters":["AAAAAUABDAE=","AAAAAUIBAQE=","AAAAAUQBwA=="]})"));
    ASSERT_TRUE(test::spinUntil([&] { return camera(0)->decoderIsH264() == std::optional<bool>(false); }));
    EXPECT_TRUE(logged(QStringLiteral("Removing old decoder")));
}

TEST_F(VeskoNetworkServerTest, BrokenBodiesAreDroppedAndTheConnectionStays)
{
    const QByteArray broken[] = {"not json", R"({"parameters":"AAAA"})", R"({"parameters":[7]})", "{}"};
    WebcamPeer peer(server_->port());
    ASSERT_TRUE(cameraCountIs(1));
    for (const auto& body : broken) peer.send(3, body);
    peer.send(8, QByteArray("{\"time\":1}"));
    peer.send(15, QByteArray("\"something else\""));
    peer.send(6, QByteArray("Still here"));
    EXPECT_TRUE(test::spinUntil([&] { return camera(0)->name() == QStringLiteral("Still here"); }));
    EXPECT_FALSE(camera(0)->decoderIsH264().has_value());
    EXPECT_FALSE(camera(0)->useH264ForProgramFeed());
    std::lock_guard lock(mutex_);
    EXPECT_EQ(lines_.filter(QStringLiteral("Error parsing HEVC parameter set from iPad")).size(), 4);
}

TEST_F(VeskoNetworkServerTest, StreamSettingsAskingForH264StickForTheCamerasLife)
{
    WebcamPeer peer(server_->port());
    ASSERT_TRUE(cameraCountIs(1));
    peer.send(15, QByteArray("\"prefer-h264\""));
    peer.send(15, QByteArray("\"prefer-hevc\""));
    peer.send(6, QByteArray("Done"));
    ASSERT_TRUE(test::spinUntil([&] { return camera(0)->name() == QStringLiteral("Done"); }));
    EXPECT_TRUE(camera(0)->useH264ForProgramFeed());
}

// A header may claim any length below 4 GiB; past the cap for its kind the server closes
// the connection rather than wait for (or allocate) the body.
TEST_F(VeskoNetworkServerTest, OversizedBodiesCloseTheConnectionAndRemoveTheCamera)
{
    const std::pair<quint32, quint32> oversized[] = {{2, (16u << 20) + 1}, {3, (64u << 10) + 1}, {9, (1u << 20) + 1},
                                                     {1, 0xFFFFFFFFu}};
    for (const auto& [type, length] : oversized) {
        SCOPED_TRACE(type);
        WebcamPeer peer(server_->port());
        ASSERT_TRUE(cameraCountIs(1));
        peer.sendRaw(type, length, QByteArray("head"));
        EXPECT_TRUE(peer.closedByServer());
        EXPECT_TRUE(cameraCountIs(0));
    }
}

// Two devices with the same name (or none yet): one leaving takes only itself away.
TEST_F(VeskoNetworkServerTest, LeavingRemovesOnlyThatCamera)
{
    for (const QByteArray& name : {QByteArray("Twin"), QByteArray()}) {
        SCOPED_TRACE(name.constData());
        auto first = std::make_unique<WebcamPeer>(server_->port());
        ASSERT_TRUE(cameraCountIs(1));
        WebcamPeer second(server_->port());
        ASSERT_TRUE(cameraCountIs(2));
        const auto staying = camera(1);
        if (!name.isEmpty()) {
            first->send(6, name);
            second.send(6, name);
            ASSERT_TRUE(test::spinUntil([&] { return camera(0)->name() == name && staying->name() == name; }));
        }
        first->leave();
        ASSERT_TRUE(cameraCountIs(1));
        EXPECT_EQ(camera(0), staying);
        staying->startVideoStream();   // the one left is still served
        EXPECT_TRUE(second.receive());
        second.leave();
        ASSERT_TRUE(cameraCountIs(0));
    }
}

TEST_F(VeskoNetworkServerTest, ControlBodiesReachTheHandlerInArrivalOrder)
{
    QList<QByteArray> received;
    server_->setControlHandler([&](VeskoNetworkCamera&, const QByteArray& body) { received << body; });
    WebcamPeer peer(server_->port());
    ASSERT_TRUE(cameraCountIs(1));
    for (int i = 0; i < 100; ++i) peer.send(9, QByteArray::number(i));
    ASSERT_TRUE(test::spinUntil([&] { return received.size() == 100; }));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(received[i], QByteArray::number(i));
}

TEST_F(VeskoNetworkServerTest, TeleprompterTextGoesToEveryCameraAsAControlToggle)
{
    WebcamPeer a(server_->port());
    ASSERT_TRUE(cameraCountIs(1));
    WebcamPeer b(server_->port());
    ASSERT_TRUE(cameraCountIs(2));
    ASSERT_TRUE(a.receive());
    ASSERT_TRUE(b.receive());
    server_->sendTeleprompterText(QStringLiteral("Hello \"there\""));
    for (WebcamPeer* peer : {&a, &b}) {
        const auto m = peer->receive();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->type, 9u);
        EXPECT_EQ(m->body, QByteArray(R"({"command":"controlToggle","stringArguments":["Hello \"there\""],)"
                                      R"("floatArguments":null,"intArguments":null})"));
    }
}

} // namespace
} // namespace vantle
