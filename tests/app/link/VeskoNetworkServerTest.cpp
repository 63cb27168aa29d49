// The webcam-app server over loopback TCP, with a peer that speaks the device's side of
// the framed link: greeting, naming, parameter sets, stray kinds, oversized bodies,
// control messages both ways and leaving.
#include "app/link/VeskoNetworkServer.h"
#include "app/link/CompanionApprovals.h"

#include "app/model/VeskoSourceSettings.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "tests/app/link/ControlBody.h"
#include "tests/app/link/WebcamPeer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTcpSocket>
#include <QTemporaryDir>

#include <mutex>

namespace vantle {
namespace {

using test::WebcamPeer;

// Stands in for the discovery daemon, which tests do not reach: it keeps what it was
// asked to announce.
class RecordingAdvertiser final : public ServiceAdvertiser {
public:
    explicit RecordingAdvertiser(std::pair<QString, quint16>& advertised) : advertised_(advertised) {}
    bool advertise(const QString& type, quint16 port) override
    {
        advertised_ = {type, port};
        return true;
    }
    void stop() override { advertised_ = {}; }
    QString name() const override { return {}; }

private:
    std::pair<QString, quint16>& advertised_;
};

// The command and first string argument of a control message the device received.
std::pair<QString, QString> command(const WebcamPeer::Message& message)
{
    const Json j = json::parse(message.body);
    const Json& strings = j.at("stringArguments");
    return {json::toQString(j.at("command")),
            strings.is_array() && !strings.empty() ? json::toQString(strings.at(0)) : QString()};
}

class VeskoNetworkServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setLogSink([this](const QString& line) {
            std::lock_guard lock(mutex_);
            lines_ << line;
        });
        server_ = std::make_unique<VeskoNetworkServer>(std::make_unique<RecordingAdvertiser>(advertised_));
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
    // The peer is named in the log and in the camera's presentation identifier.
    EXPECT_TRUE(logged(QStringLiteral("New connection 127.0.0.1:")));
    EXPECT_TRUE(camera(0)->presentationIdentifier().startsWith(QStringLiteral("127.0.0.1:")));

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
    camera(0)->setApproved(true);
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
    camera(0)->setApproved(true);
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

// The device's reports land in the camera's controls in arrival order; what the controls
// send goes back over the same connection.
TEST_F(VeskoNetworkServerTest, ControlMessagesReachTheCamerasControlsAndGoBackToTheDevice)
{
    WebcamPeer peer(server_->port());
    ASSERT_TRUE(cameraCountIs(1));
    ASSERT_TRUE(peer.receive());   // greeting
    for (int i = 0; i < 50; ++i) peer.send(9, test::controlBody(QStringLiteral("remoteDeviceIdentifier"), QStringList{QString::number(i)}));
    peer.send(9, test::controlBody(QStringLiteral("availableSources"),
                                   QStringList{R"({"id":"wide","title":"Wide","iconName":"camera"})",
                                               R"({"id":"tele","title":"Telephoto","iconName":"camera"})"}));
    peer.send(9, test::controlBody(QStringLiteral("selectedSource"), QStringList{R"({"id":"tele","title":"Telephoto","iconName":"camera"})"}));
    VeskoCameraControls& controls = camera(0)->controls();
    ASSERT_TRUE(test::spinUntil([&] { return controls.selectedSource->has_value(); }));
    EXPECT_EQ(controls.remoteDeviceIdentifier.get(), std::optional<QString>(QStringLiteral("49")));
    ASSERT_EQ(controls.sources->size(), 2u);
    EXPECT_EQ(controls.selectedSource.get()->id, QStringLiteral("tele"));

    controls.selectSource(QStringLiteral("wide"));
    camera(0)->selectPreset(QStringLiteral("preset-7"));
    const std::pair<QString, QString> expected[] = {{QStringLiteral("selectedSource"), QStringLiteral("wide")},
                                                    {QStringLiteral("selectPreset"), QStringLiteral("preset-7")}};
    for (const auto& [name, argument] : expected) {
        const auto m = peer.receive();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->type, 9u);
        EXPECT_EQ(command(*m), std::make_pair(name, argument));
    }
}

// The values stored for a camera go to it once it has named itself: a reset, then one
// change per stored value of a known control, once however often the device names itself;
// a camera with nothing stored gets nothing.
TEST_F(VeskoNetworkServerTest, StoredValuesGoToTheDeviceOnceItIsNamed)
{
    server_->setStoredSettings([](const QString& name) -> std::shared_ptr<VeskoSourceSettings> {
        if (name != QStringLiteral("Known")) return nullptr;
        return std::make_shared<VeskoSourceSettings>(
            std::nullopt, std::map<QString, float>{{QStringLiteral("zoom"), 2.5f}, {QStringLiteral("warp"), 1.0f}});
    });
    WebcamPeer stranger(server_->port());
    ASSERT_TRUE(cameraCountIs(1));
    ASSERT_TRUE(stranger.receive());   // greeting
    stranger.send(6, QByteArray("Stranger"));
    ASSERT_TRUE(logged(QStringLiteral("Stranger is available")));

    WebcamPeer known(server_->port());
    ASSERT_TRUE(cameraCountIs(2));
    ASSERT_TRUE(known.receive());   // greeting
    known.send(6, QByteArray("Known"));
    const auto reset = known.receive();
    ASSERT_TRUE(reset);
    EXPECT_EQ(command(*reset).first, QStringLiteral("reset"));
    const auto change = known.receive();
    ASSERT_TRUE(change);
    const auto [name, argument] = command(*change);
    EXPECT_EQ(name, QStringLiteral("controlChange"));
    const Json record = json::parse(argument.toUtf8());
    EXPECT_EQ(record.at("control"), "zoom");
    EXPECT_FLOAT_EQ(record.at("value").at("value").get<float>(), 2.5f);
    EXPECT_EQ(record.at("value").at("origin"), "vantle-settings");   // the origin `vantle`

    // A device that names itself again keeps what it was sent: nothing is sent again.
    known.send(6, QByteArray("Known"));
    known.send(9, test::controlBody(QStringLiteral("remoteDeviceIdentifier"), QStringList{QStringLiteral("after")}));
    ASSERT_TRUE(test::spinUntil([&] { return camera(1)->controls().remoteDeviceIdentifier.get() == QStringLiteral("after"); }));

    // Neither gets anything more: the unknown control is skipped, the stranger had none.
    camera(0)->sendTeleprompterText(QStringLiteral("marker"));
    camera(1)->sendTeleprompterText(QStringLiteral("marker"));
    for (WebcamPeer* peer : {&stranger, &known}) {
        const auto next = peer->receive();
        ASSERT_TRUE(next);
        EXPECT_EQ(command(*next), std::make_pair(QStringLiteral("controlToggle"), QStringLiteral("marker")));
    }
}

// Only a camera the show uses and the user let in hears the card's text; one that merely
// connected, or one in use that the user has not approved, does not.
TEST_F(VeskoNetworkServerTest, TeleprompterTextGoesToTheApprovedCamerasInUseAsAControlToggle)
{
    QTemporaryDir folder;
    Defaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    CompanionApprovals approvals(defaults);
    approvals.approve({CompanionApprovals::Kind::webcamApp, QStringLiteral("Idle")});
    approvals.approve({CompanionApprovals::Kind::webcamApp, QStringLiteral("Used")});
    server_->setApprovals(&approvals);
    WebcamPeer idle(server_->port());
    ASSERT_TRUE(cameraCountIs(1));
    WebcamPeer used(server_->port());
    ASSERT_TRUE(cameraCountIs(2));
    WebcamPeer stranger(server_->port());
    ASSERT_TRUE(cameraCountIs(3));
    const std::pair<WebcamPeer*, const char*> peers[] = {{&idle, "Idle"}, {&used, "Used"}, {&stranger, "Stranger"}};
    for (const auto& [peer, name] : peers) {
        ASSERT_TRUE(peer->receive());
        peer->send(6, QByteArray(name));
    }
    for (std::size_t i = 0; i < 3; ++i)
        ASSERT_TRUE(test::spinUntil([&] { return camera(i)->name() == QString::fromLatin1(peers[i].second); }));
    for (std::size_t i : {std::size_t(1), std::size_t(2)}) {
        camera(i)->startVideoStream();
        ASSERT_TRUE(peers[i].first->receive());   // the stream request
    }
    server_->sendTeleprompterText(QStringLiteral("Hello \"there\""));
    const auto m = used.receive();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->type, 9u);
    EXPECT_EQ(m->body, QByteArray(R"({"command":"controlToggle","stringArguments":["Hello \"there\""],)"
                                  R"("floatArguments":null,"intArguments":null})"));
    // What the idle camera and the stranger hear next is what is sent to each alone.
    for (std::size_t i : {std::size_t(0), std::size_t(2)}) {
        camera(i)->sendTeleprompterText(QStringLiteral("marker"));
        const auto next = peers[i].first->receive();
        ASSERT_TRUE(next) << peers[i].second;
        EXPECT_EQ(command(*next), std::make_pair(QStringLiteral("controlToggle"), QStringLiteral("marker")))
            << peers[i].second;
    }
    server_->setApprovals(nullptr);
}

// The approvals over loopback, peers at other loopback addresses standing for other
// hosts of the network.
class WebcamApprovalsTest : public VeskoNetworkServerTest {
protected:
    using Device = CompanionApprovals::Device;
    void SetUp() override
    {
        VeskoNetworkServerTest::SetUp();
        server_->setApprovals(&approvals_);
    }
    void TearDown() override
    {
        server_->setApprovals(nullptr);
        VeskoNetworkServerTest::TearDown();
    }
    static Device camera(const char* name, const char* address)
    {
        return {CompanionApprovals::Kind::webcamApp, QString::fromLatin1(name), QString::fromLatin1(address)};
    }
    // The connected camera that is `device`.
    std::shared_ptr<VeskoNetworkCamera> find(const Device& device)
    {
        for (const auto& c : server_->cameraList.get())
            if (c->device() == device) return c;
        return nullptr;
    }
    bool named(const Device& device) { return test::spinUntil([&] { return find(device) != nullptr; }); }
    static void greet(WebcamPeer& peer, const char* name)
    {
        ASSERT_TRUE(peer.receive());
        peer.send(6, QByteArray(name));
    }

    QTemporaryDir folder_;
    Defaults defaults_{folder_.filePath(QStringLiteral("defaults.json"))};
    CompanionApprovals approvals_{defaults_};
};

// An approved name from another address is another device: asked about, naming both
// addresses, and not let in; the device at its own address is.
TEST_F(WebcamApprovalsTest, AnApprovalHoldsForTheNameAtItsAddressOnly)
{
    approvals_.approve(camera("Desk", "127.0.0.1"));
    WebcamPeer impostor(server_->port(), QStringLiteral("127.0.0.2"));
    greet(impostor, "Desk");
    ASSERT_TRUE(named(camera("Desk", "127.0.0.2")));
    EXPECT_FALSE(find(camera("Desk", "127.0.0.2"))->isApproved());
    EXPECT_EQ(approvals_.waiting.get(), QList<Device>{camera("Desk", "127.0.0.2")});
    EXPECT_EQ(approvals_.otherPlaces(camera("Desk", "127.0.0.2")), QStringList{"127.0.0.1"});

    WebcamPeer device(server_->port());
    greet(device, "Desk");
    ASSERT_TRUE(named(camera("Desk", "127.0.0.1")));
    EXPECT_TRUE(find(camera("Desk", "127.0.0.1"))->isApproved());
    EXPECT_FALSE(find(camera("Desk", "127.0.0.2"))->isApproved());
    server_->sendTeleprompterText(QStringLiteral("for the device alone"));
}

// Approvals stored before they had an address: the first address the name is seen at is
// kept (and stored), a second one is asked about; stored entries of either form read back.
TEST_F(WebcamApprovalsTest, AnApprovalWithoutAnAddressIsBoundToTheFirstOneSeen)
{
    defaults_.setValue(QStringLiteral("approved-companion-devices"),
                       json::parse(QByteArray(R"([{"kind":"webcam-app","name":"Old"},{"kind":"webcam-app","name":"Kept","address":"10.0.0.9"}])")));
    CompanionApprovals stored(defaults_);
    EXPECT_EQ(stored.approved.get(), (QList<Device>{{CompanionApprovals::Kind::webcamApp, "Old"}, camera("Kept", "10.0.0.9")}));
    server_->setApprovals(&stored);

    WebcamPeer first(server_->port(), QStringLiteral("127.0.0.3"));
    greet(first, "Old");
    ASSERT_TRUE(named(camera("Old", "127.0.0.3")));
    EXPECT_TRUE(find(camera("Old", "127.0.0.3"))->isApproved());
    EXPECT_EQ(stored.approved.get(), (QList<Device>{camera("Old", "127.0.0.3"), camera("Kept", "10.0.0.9")}));
    EXPECT_EQ(CompanionApprovals(defaults_).approved.get(), stored.approved.get());

    WebcamPeer second(server_->port(), QStringLiteral("127.0.0.4"));
    greet(second, "Old");
    ASSERT_TRUE(named(camera("Old", "127.0.0.4")));
    EXPECT_FALSE(find(camera("Old", "127.0.0.4"))->isApproved());
    EXPECT_EQ(stored.waiting.get(), QList<Device>{camera("Old", "127.0.0.4")});
    server_->setApprovals(&approvals_);
}

// Two devices of one name: each is asked about by its address, neither is in until the
// user answers, and the answer reaches the connection it was given for.
TEST_F(WebcamApprovalsTest, TwoDevicesOfOneNameAreAskedAboutEach)
{
    WebcamPeer left(server_->port(), QStringLiteral("127.0.0.5"));
    WebcamPeer right(server_->port(), QStringLiteral("127.0.0.6"));
    // One after the other, so that they are asked about in that order.
    greet(left, "Twin");
    ASSERT_TRUE(named(camera("Twin", "127.0.0.5")));
    greet(right, "Twin");
    ASSERT_TRUE(named(camera("Twin", "127.0.0.6")));
    EXPECT_EQ(approvals_.waiting.get(), (QList<Device>{camera("Twin", "127.0.0.5"), camera("Twin", "127.0.0.6")}));
    EXPECT_FALSE(find(camera("Twin", "127.0.0.5"))->isApproved());
    EXPECT_FALSE(find(camera("Twin", "127.0.0.6"))->isApproved());
    approvals_.approve(camera("Twin", "127.0.0.6"));
    EXPECT_TRUE(find(camera("Twin", "127.0.0.6"))->isApproved());
    EXPECT_FALSE(find(camera("Twin", "127.0.0.5"))->isApproved());
    EXPECT_EQ(approvals_.waiting.get(), QList<Device>{camera("Twin", "127.0.0.5")});
}

// A connection has one name: saying it again changes nothing, another name ends the
// connection, so a peer renaming itself in a loop leaves one request at most.
TEST_F(WebcamApprovalsTest, ARenamingPeerIsClosedAndLeavesNoRequests)
{
    WebcamPeer steady(server_->port(), QStringLiteral("127.0.0.7"));
    greet(steady, "Steady");
    for (int i = 0; i < 50; ++i) steady.send(6, QByteArray("Steady"));
    ASSERT_TRUE(named(camera("Steady", "127.0.0.7")));

    WebcamPeer looping(server_->port(), QStringLiteral("127.0.0.8"));
    ASSERT_TRUE(looping.receive());
    for (int i = 0; i < 500; ++i) looping.send(6, QByteArray("Name ") + QByteArray::number(i));
    EXPECT_TRUE(looping.closedByServer());
    EXPECT_TRUE(logged(QStringLiteral("the camera renamed itself")));
    EXPECT_TRUE(test::spinUntil([&] { return approvals_.waiting.get() == QList<Device>{camera("Steady", "127.0.0.7")}; }));
    EXPECT_TRUE(cameraCountIs(1));
    std::lock_guard lock(mutex_);
    EXPECT_LE(lines_.filter(QStringLiteral(" is available")).size(), 2);
}

// Declined, a device is let go, and when it comes again in this run it is let go at once.
TEST_F(WebcamApprovalsTest, ADeclinedDeviceIsClosed)
{
    {
        WebcamPeer stranger(server_->port(), QStringLiteral("127.0.0.9"));
        greet(stranger, "Stranger");
        ASSERT_TRUE(named(camera("Stranger", "127.0.0.9")));
        approvals_.decline(camera("Stranger", "127.0.0.9"));
        EXPECT_TRUE(stranger.closedByServer());
        EXPECT_TRUE(cameraCountIs(0));
    }
    WebcamPeer again(server_->port(), QStringLiteral("127.0.0.9"));
    greet(again, "Stranger");
    EXPECT_TRUE(again.closedByServer());
    EXPECT_TRUE(approvals_.waiting.get().isEmpty());
}

// Sixteen strangers from four addresses, four apiece, hold no more than the strangers'
// share of the connections: the approved device still gets in.
TEST_F(WebcamApprovalsTest, StrangersFromManyAddressesLeaveRoomForTheApprovedDevice)
{
    approvals_.approve(camera("Desk", "127.0.0.1"));
    // Plain sockets: a refused one may be closed before it is seen connected.
    std::vector<std::unique_ptr<QTcpSocket>> strangers;
    for (int host = 2; host <= 5; ++host)
        for (int i = 0; i < 4; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            ASSERT_TRUE(socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(host)), 0));
            socket->connectToHost(QHostAddress::LocalHost, server_->port());
            strangers.push_back(std::move(socket));
            test::spinEvents();
        }
    // Each is greeted or closed; the greeted ones name themselves.
    int greeted = 0;
    for (auto& stranger : strangers) {
        ASSERT_TRUE(test::spinUntil([&] {
            return stranger->bytesAvailable() >= 8 || stranger->state() == QAbstractSocket::UnconnectedState;
        }));
        if (stranger->bytesAvailable() < 8) continue;
        ++greeted;
        QByteArray name("\6\0\0\0\x08\0\0\0Stranger", 16);
        stranger->write(name);
    }
    EXPECT_EQ(greeted, int(VeskoNetworkServer::kMaxUnapprovedConnections));
    EXPECT_TRUE(test::spinUntil([&] {
        return std::count_if(server_->cameraList->begin(), server_->cameraList->end(),
                             [](const auto& c) { return c->name() == QStringLiteral("Stranger"); }) == greeted;
    }));

    WebcamPeer device(server_->port());
    greet(device, "Desk");
    ASSERT_TRUE(named(camera("Desk", "127.0.0.1")));
    EXPECT_TRUE(find(camera("Desk", "127.0.0.1"))->isApproved());
    EXPECT_LE(approvals_.waiting->size(), CompanionApprovals::kMaxWaiting);
}

// The lists stay bounded whatever asks.
TEST(CompanionApprovalsTest, WaitingAndDeclinedListsAreBounded)
{
    QTemporaryDir folder;
    Defaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    CompanionApprovals approvals(defaults);
    const auto stranger = [](int i) {
        return CompanionApprovals::Device{CompanionApprovals::Kind::webcamApp, QStringLiteral("S%1").arg(i),
                                          QStringLiteral("10.0.0.1")};
    };
    for (int i = 0; i < 100; ++i) approvals.request(stranger(i));
    EXPECT_EQ(approvals.waiting->size(), CompanionApprovals::kMaxWaiting);
    for (int i = 0; i < 100; ++i) approvals.decline(stranger(i));
    EXPECT_TRUE(approvals.waiting->isEmpty());
    EXPECT_FALSE(approvals.isDeclined(stranger(0)));   // the oldest refusals are forgotten first
    EXPECT_TRUE(approvals.isDeclined(stranger(99)));
}

} // namespace
} // namespace vantle
