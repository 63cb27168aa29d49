// A webcam-app camera's video both ways over loopback TCP: a peer sends parameter sets
// and frames made by the real H.264 and HEVC encoders and, once the user has approved the
// device, the pictures reach the source the renderer reads; the program feed goes back
// with its parameter sets first, in the codec the device prefers.
#include "app/link/VeskoNetworkServer.h"

#include "app/link/CompanionApprovals.h"
#include "app/link/H265ParameterSet.h"
#include "app/link/KeyFrameGate.h"
#include "app/link/VideoCodecType.h"
#include "app/link/VideoEncoderDelegate.h"
#include "app/link/VideoStreamEncoder.h"
#include "platform/capture/ScreenSample.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "tests/app/link/ControlBody.h"
#include "tests/app/link/WebcamPeer.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

namespace vantle {
namespace {

using test::WebcamPeer;

constexpr std::uint32_t kColour = 0xFF2080D0;   // opaque; R 0x20, G 0x80, B 0xD0

// What an encoder hands out, collected for the test's peer.
class Collected final : public VideoEncoderDelegate {
public:
    void videoEncoderDidEncodeFrame(VideoStreamEncoder&, const QByteArray& frame) override
    {
        std::lock_guard lock(mutex);
        frames << frame;
    }
    void videoEncoderDidExtractParameterSets(VideoStreamEncoder&, const QList<QByteArray>& s) override
    {
        std::lock_guard lock(mutex);
        sets = s;
    }
    void log(const QString&, LogColor) override {}
    void videoEncoderDidFailWithStatus(VideoStreamEncoder&, OSStatus) override {}

    std::mutex mutex;
    QList<QByteArray> sets;
    QList<QByteArray> frames;
};

PixelBufferRef solidFrame(int width, int height)
{
    auto frame = PixelBuffer::create({PixelFormat::BGRA, width, height});
    frame->fill(kColour);
    return frame;
}

bool near(int a, int b) { return std::abs(a - b) <= 24; }

class VeskoNetworkCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(server_.port(), 0);
        server_.setApprovals(&approvals_);
    }

    std::shared_ptr<VeskoNetworkCamera> connect(WebcamPeer& peer)
    {
        EXPECT_TRUE(test::spinUntil([&] { return server_.cameraList->size() == 1; }));
        const auto hello = peer.receive();
        EXPECT_TRUE(hello && hello->type == 7u);
        return server_.cameraList->empty() ? nullptr : server_.cameraList->front();
    }

    QTemporaryDir folder_;
    Defaults defaults_{folder_.filePath(QStringLiteral("defaults.json"))};
    CompanionApprovals approvals_{defaults_};
    VeskoNetworkServer server_;
};

struct Codec {
    const char* name;
    CMVideoCodecType type;
    int sets;
};
// Test names stay the same from build to build.
void PrintTo(const Codec& codec, std::ostream* os) { *os << codec.name; }

class IncomingVideo : public VeskoNetworkCameraTest, public ::testing::WithParamInterface<Codec> {};

TEST_P(IncomingVideo, FramesFromTheDeviceReachTheSourceTheRendererReads)
{
    WebcamPeer peer(server_.port());
    const auto camera = connect(peer);
    ASSERT_TRUE(camera);
    peer.send(6, QByteArray("Desk iPad"));
    ASSERT_TRUE(test::spinUntil([&] { return camera->name() == QStringLiteral("Desk iPad"); }));
    // Named, the device is one to ask the user about; until approved, nothing of its
    // video is seen.
    const CompanionApprovals::Device device{CompanionApprovals::Kind::webcamApp, QStringLiteral("Desk iPad"),
                                            QStringLiteral("127.0.0.1")};
    EXPECT_EQ(approvals_.waiting.get(), QList<CompanionApprovals::Device>{device});
    EXPECT_FALSE(camera->isApproved());
    camera->startVideoStream();
    const auto request = peer.receive();
    ASSERT_TRUE(request && request->type == 4u);

    auto collected = std::make_shared<Collected>();
    VideoStreamEncoder encoder(GetParam().type, 640, 360, 30, collected);
    for (int i = 0; i < 12; ++i) encoder.encode(solidFrame(640, 360));
    ASSERT_TRUE(test::spinUntil([&] {
        std::lock_guard lock(collected->mutex);
        return collected->frames.size() >= 3;
    }, 20000));

    // Copied out: the encoder reports under its own lock, and the waits below let its
    // main-thread work run.
    QList<QByteArray> sets, frames;
    {
        std::lock_guard lock(collected->mutex);
        sets = collected->sets;
        frames = collected->frames;
    }
    ASSERT_EQ(sets.size(), GetParam().sets);
    // The device puts four bytes before each parameter set.
    H265ParameterSet sent;
    for (const auto& set : sets) sent.parameters << QByteArray("\0\0\0\1", 4) + set;
    peer.send(3, sent.encode());
    for (const auto& frame : frames) peer.send(2, frame);
    // A stray kind after them: once it is logged, the sets and frames have been handled,
    // and made no decoder.
    std::atomic<bool> strayLogged{false};
    setLogSink([&](const QString& line) {
        if (line.contains(QStringLiteral("Ignored message type"))) strayLogged = true;
    });
    peer.send(13, QByteArray("after the frames"));
    ASSERT_TRUE(test::spinUntil([&] { return strayLogged.load(); }));
    setLogSink(nullptr);
    EXPECT_FALSE(camera->decoderIsH264().has_value());
    EXPECT_EQ(camera->nextPixelBuffer(), nullptr);
    EXPECT_EQ(camera->latestSampleBuffer(), nullptr);

    approvals_.approve(device);
    EXPECT_TRUE(camera->isApproved());
    // The sets it sent while it waited make the decoder now.
    ASSERT_TRUE(test::spinUntil([&] { return camera->decoderIsH264().has_value(); }, 20000));
    for (const auto& frame : frames) peer.send(2, frame);
    ASSERT_TRUE(test::spinUntil([&] { return camera->nextPixelBuffer() != nullptr; }, 20000));
    EXPECT_EQ(camera->decoderIsH264(), std::optional<bool>(GetParam().sets == 2));
    const PixelBufferRef picture = camera->nextPixelBuffer();
    ASSERT_EQ(picture->format(), PixelFormat::BGRA);
    const QColor centre = picture->toImage().pixelColor(picture->width() / 2, picture->height() / 2);
    EXPECT_TRUE(near(centre.red(), 0x20) && near(centre.green(), 0x80) && near(centre.blue(), 0xD0))
        << centre.name().toStdString();
    ASSERT_TRUE(test::spinUntil([&] { return camera->latestSampleBuffer() != nullptr; }, 20000));
    EXPECT_TRUE(camera->latestSampleBuffer()->imageBuffer);

    // Withdrawn, its pictures are gone from the program at once.
    approvals_.withdraw(device);
    EXPECT_EQ(camera->nextPixelBuffer(), nullptr);
    EXPECT_EQ(camera->latestSampleBuffer(), nullptr);
}

// After a frame left out for a peer that does not keep up, the frames that depend on it
// are left out up to the next key frame of the real encoder's stream, and the gap is told
// once, with its count.
TEST_P(IncomingVideo, AfterADroppedFrameTheFeedGoesOnAtTheNextKeyFrame)
{
    auto collected = std::make_shared<Collected>();
    VideoStreamEncoder encoder(GetParam().type, 320, 180, 30, collected);
    for (int i = 0; i < 25; ++i) encoder.encode(solidFrame(320, 180));
    ASSERT_TRUE(test::spinUntil([&] {
        std::lock_guard lock(collected->mutex);
        return collected->frames.size() >= 25;
    }, 20000));
    QList<QByteArray> frames;
    {
        std::lock_guard lock(collected->mutex);
        frames = collected->frames;
    }
    const VideoCodec codec = videoCodecFor(GetParam().type);
    QList<int> keys;
    for (int i = 0; i < frames.size(); ++i)
        if (KeyFrameGate::startsKeyFrame(frames[i], codec)) keys << i;
    ASSERT_GE(keys.size(), 2);
    ASSERT_EQ(keys.first(), 0);

    KeyFrameGate gate;
    QStringList told;
    const auto log = [&](const QString& line) { told << line; };
    EXPECT_TRUE(gate.admits(frames[0], codec, log));
    EXPECT_TRUE(gate.admits(frames[1], codec, log));
    gate.dropped();   // frame 2 was left out
    for (int i = 3; i < keys[1]; ++i) EXPECT_FALSE(gate.admits(frames[i], codec, log)) << i;
    EXPECT_TRUE(told.isEmpty());
    EXPECT_TRUE(gate.admits(frames[keys[1]], codec, log));
    EXPECT_EQ(told, QStringList{QStringLiteral("Left out %1 video frames while the peer was not keeping up; going on at "
                                               "a key frame").arg(keys[1] - 2)});
    EXPECT_TRUE(gate.admits(frames[keys[1] + 1], codec, log));
}

INSTANTIATE_TEST_SUITE_P(Codecs, IncomingVideo,
                         ::testing::Values(Codec{"H264", kCMVideoCodecType_H264, 2}, Codec{"HEVC", kCMVideoCodecType_HEVC, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first message of the feed (after the greeting) is the parameter-set message, then
// frames; the set count tells the device the codec.
TEST_F(VeskoNetworkCameraTest, ProgramFeedSendsParameterSetsFirstInThePreferredCodec)
{
    WebcamPeer peer(server_.port());
    const auto camera = connect(peer);
    ASSERT_TRUE(camera);
    camera->setApproved(true);

    // `leftovers`: frames the previous encoder still had in flight may come first.
    const auto feedOnce = [&](int expectedSets, bool leftovers) {
        camera->startProgramFeed();
        EXPECT_TRUE(camera->isSendingProgramFeed());
        for (int i = 0; i < 3; ++i)
            camera->encode(solidFrame(1280, 720), MediaTime::zero(), VeskoNetworkCamera::programFeedFrameRate());
        auto first = peer.receive();
        while (leftovers && first && first->type == 2u) first = peer.receive();
        ASSERT_TRUE(first);
        ASSERT_EQ(first->type, 3u);
        const auto sets = H265ParameterSet::decode(first->body);
        ASSERT_TRUE(sets);
        EXPECT_EQ(sets->parameters.size(), expectedSets);
        const auto frame = peer.receive();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->type, 2u);
        camera->stopProgramFeed();
        EXPECT_FALSE(camera->isSendingProgramFeed());
        EXPECT_FALSE(camera->hasEncoder());
    };
    feedOnce(3, false);
    peer.send(15, QByteArray("\"prefer-h264\""));
    ASSERT_TRUE(test::spinUntil([&] { return camera->useH264ForProgramFeed(); }));
    feedOnce(2, true);
}

// A device that vanishes mid-stream takes its camera out of the list; whoever still holds
// the camera (the source selection) finds it closed, without a decoder, and safe to drop.
TEST_F(VeskoNetworkCameraTest, VanishingMidStreamRemovesTheCamera)
{
    std::shared_ptr<VeskoNetworkCamera> held;
    {
        WebcamPeer peer(server_.port());
        held = connect(peer);
        ASSERT_TRUE(held);
        auto collected = std::make_shared<Collected>();
        VideoStreamEncoder encoder(kCMVideoCodecType_HEVC, 320, 180, 30, collected);
        for (int i = 0; i < 4; ++i) encoder.encode(solidFrame(320, 180));
        ASSERT_TRUE(test::spinUntil([&] {
            std::lock_guard lock(collected->mutex);
            return !collected->frames.isEmpty();
        }, 20000));
        std::lock_guard lock(collected->mutex);
        H265ParameterSet sent;
        for (const auto& set : collected->sets) sent.parameters << QByteArray(4, '\0') + set;
        peer.send(3, sent.encode());
        peer.send(2, collected->frames.front().left(collected->frames.front().size() / 2));
    }
    ASSERT_TRUE(test::spinUntil([&] { return server_.cameraList->empty(); }));
    EXPECT_FALSE(held->decoderIsH264().has_value());
    held->startVideoStream();   // sends into a closed connection: nothing happens
    held.reset();
}

// The device's lenses, as the camera menus meet them through the camera as a video
// source: listed as the device announces them, the device's own selection reported, and
// a choice sent to the device as its selectedSource command.
TEST_F(VeskoNetworkCameraTest, TheDevicesSubsourcesAreSelectableSourcesOfTheCamera)
{
    WebcamPeer peer(server_.port());
    const std::shared_ptr<VeskoNetworkCamera> network = connect(peer);
    ASSERT_TRUE(network);
    const VeskoCamera& camera = *network;
    EXPECT_TRUE(camera.sources().empty());
    EXPECT_FALSE(camera.selectedSource());

    const QString wide = R"({"id":"wide lens","title":"Wide","iconName":"camera"})";
    const QString tele = R"({"id":"tele","title":"Telephoto","iconName":"camera.aperture"})";
    peer.send(9, test::controlBody(QStringLiteral("availableSources"), QStringList{wide, tele}));
    peer.send(9, test::controlBody(QStringLiteral("selectedSource"), QStringList{wide}));
    ASSERT_TRUE(test::spinUntil([&] { return camera.sources().size() == 2 && camera.selectedSource(); }));
    EXPECT_EQ(camera.sources()[0], (VideoSourceProxy{QStringLiteral("wide lens"), QStringLiteral("Wide"), QStringLiteral("camera")}));
    EXPECT_EQ(camera.sources()[1].title, QStringLiteral("Telephoto"));
    EXPECT_EQ(camera.selectedSource()->id, QStringLiteral("wide lens"));

    network->selectSource(QStringLiteral("tele"));
    const auto sent = peer.receiveOf({9});
    ASSERT_TRUE(sent);
    const Json body = json::parse(sent->body);
    EXPECT_EQ(body.at("command"), "selectedSource");
    EXPECT_EQ(body.at("stringArguments"), Json::array({"tele"}));

    // The device changes its lenses: the camera follows, the old selection stays until
    // the device reports another.
    const QString ultra = R"({"id":"ultra","title":"Ultra Wide","iconName":"camera"})";
    peer.send(9, test::controlBody(QStringLiteral("availableSources"), QStringList{ultra, tele}));
    ASSERT_TRUE(test::spinUntil([&] { return !camera.sources().empty() && camera.sources()[0].id == QStringLiteral("ultra"); }));
    EXPECT_EQ(camera.sources().size(), 2u);
    EXPECT_EQ(camera.selectedSource()->id, QStringLiteral("wide lens"));
    peer.send(9, test::controlBody(QStringLiteral("selectedSource"), QStringList{tele}));
    EXPECT_TRUE(test::spinUntil([&] { return camera.selectedSource()->id == QStringLiteral("tele"); }));
}

} // namespace
} // namespace vantle
