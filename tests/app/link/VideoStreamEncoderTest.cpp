// The stream encoder as the companion link's owners use it: real libx264 and libx265,
// what reaches the delegate and in which order, and what the published members show.
#include "CodecTestPeer.h"

#include "app/link/NalUnits.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::RecordingEncoderDelegate;

struct CodecCase {
    const char* name;
    CMVideoCodecType codecType;
    VideoCodec codec;
    QList<int> parameterSetTypes;   // NAL unit types, in order
    friend void PrintTo(const CodecCase& c, std::ostream* os) { *os << c.name; }
};

class VideoStreamEncoderCodecs : public ::testing::TestWithParam<CodecCase> {};

// Encodes `count` frames of the test picture, moving the disc a little each time, and
// waits until all of them reached the delegate.
void encodeFrames(VideoStreamEncoder& encoder, RecordingEncoderDelegate& delegate, int count, int width, int height)
{
    for (int i = 0; i < count; ++i) {
        PixelBufferRef frame = test::codecTestFrame(width, height, i * 4);
        frame->setPresentationTime(MediaTime{i, 30, MediaTime::Valid, 0});
        encoder.encode(frame);
    }
    ASSERT_TRUE(delegate.waitUntil([&] { return delegate.frames.size() == count; }));
}

TEST_P(VideoStreamEncoderCodecs, ParameterSetsComeOnceBeforeTheFirstFrameAndFramesAreLengthPrefixed)
{
    const CodecCase& c = GetParam();
    auto delegate = std::make_shared<RecordingEncoderDelegate>();
    VideoStreamEncoder encoder(c.codecType, 1280, 720, std::nullopt, delegate);
    encodeFrames(encoder, *delegate, 21, 1280, 720);

    std::lock_guard lock(delegate->mutex);
    ASSERT_FALSE(delegate->events.isEmpty());
    EXPECT_EQ(delegate->events.first(), QStringLiteral("sets"));
    EXPECT_EQ(delegate->events.count(QStringLiteral("sets")), 1);
    EXPECT_TRUE(delegate->allOnCallBackQueue);

    // Bare NAL units, exactly the codec's parameter sets (no SEI, no start codes).
    const QList<QByteArray>& sets = delegate->parameterSets.first();
    QList<int> types;
    for (const QByteArray& set : sets) types.append(NalUnits::type(set, c.codec));
    EXPECT_EQ(types, c.parameterSetTypes);
    for (const QByteArray& set : sets) EXPECT_FALSE(set.startsWith(QByteArray("\x00\x00\x01", 3)));

    // Every body splits into whole units, none of them a parameter set or delimiter, and a
    // key frame comes at least every 10 frames.
    int sinceKeyFrame = 0;
    bool first = true;
    for (const QByteArray& body : delegate->frames) {
        const auto units = NalUnits::splitLengthPrefixed(body);
        ASSERT_TRUE(units.has_value());
        bool key = false;
        for (const QByteArray& unit : *units) {
            EXPECT_FALSE(NalUnits::isParameterSet(unit, c.codec));
            EXPECT_FALSE(NalUnits::isAccessUnitDelimiter(unit, c.codec));
            key = key || NalUnits::isKeyFrameSlice(unit, c.codec);
        }
        if (first) {
            EXPECT_TRUE(key) << "the stream starts with a key frame";
        }
        first = false;
        sinceKeyFrame = key ? 0 : sinceKeyFrame + 1;
        EXPECT_LT(sinceKeyFrame, 10);
    }
}

TEST_P(VideoStreamEncoderCodecs, PublishesParameterSetsAndByteCountOnTheMainThread)
{
    const CodecCase& c = GetParam();
    auto delegate = std::make_shared<RecordingEncoderDelegate>();
    VideoStreamEncoder encoder(c.codecType, 640, 360, 25, delegate);
    EXPECT_EQ(encoder.width.get(), 640);
    EXPECT_EQ(encoder.height.get(), 360);
    EXPECT_EQ(encoder.fps.get(), 25);
    encodeFrames(encoder, *delegate, 3, 640, 360);

    qint64 total = 0;
    {
        std::lock_guard lock(delegate->mutex);
        for (const QByteArray& frame : delegate->frames) total += frame.size();
    }
    ASSERT_TRUE(test::spinUntil([&] { return encoder.totalBytesEncoded.get() == total; }));
    ASSERT_TRUE(encoder.parameterSet.get().has_value());
    std::lock_guard lock(delegate->mutex);
    EXPECT_EQ(*encoder.parameterSet.get(), delegate->parameterSets.first());
    const QString extracted = QStringLiteral("Encoding parameters extracted from sampleBuffer: [");
    ASSERT_TRUE(std::any_of(delegate->logs.begin(), delegate->logs.end(), [&](const auto& line) {
        return line.first.startsWith(extracted) && line.first.endsWith(QStringLiteral(" bytes]")) &&
               line.second == LogColor::Ready;
    }));
}

INSTANTIATE_TEST_SUITE_P(Codecs, VideoStreamEncoderCodecs,
                         ::testing::Values(CodecCase{"H264", kCMVideoCodecType_H264, VideoCodec::H264, {7, 8}},
                                           CodecCase{"HEVC", kCMVideoCodecType_HEVC, VideoCodec::HEVC, {32, 33, 34}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VideoStreamEncoder, AsksForHeightTimes3072BitsPerSecondWithoutOverflow)
{
    EXPECT_EQ(VideoStreamEncoder::averageBitRate(720), 2'211'840);
    EXPECT_EQ(VideoStreamEncoder::averageBitRate(1080), 3'317'760);
    // Past the 32-bit range the product stays exact (the media layer clamps it).
    EXPECT_EQ(VideoStreamEncoder::averageBitRate(700'000), 2'150'400'000LL);
}

TEST(VideoStreamEncoder, AFailedSessionIsLoggedAndTriedAgainByTheNextFrame)
{
    auto delegate = std::make_shared<RecordingEncoderDelegate>();
    VideoStreamEncoder encoder(kCMVideoCodecType_H264, 0, 0, std::nullopt, delegate);
    encoder.encode(test::codecTestFrame(64, 64));
    std::lock_guard lock(delegate->mutex);
    ASSERT_EQ(delegate->logs.size(), 2);
    for (const auto& [text, color] : delegate->logs) {
        EXPECT_EQ(text.toStdString(), "create VTCompressionSession failed: (-12902");
        EXPECT_EQ(color, LogColor::Failed);
    }
    EXPECT_TRUE(delegate->frames.isEmpty());
}

TEST(VideoStreamEncoder, ReleasedWithFramesInFlightItHandsNoneOfThemOn)
{
    auto delegate = std::make_shared<RecordingEncoderDelegate>();
    {
        VideoStreamEncoder encoder(kCMVideoCodecType_H264, 1280, 720, std::nullopt, delegate);
        for (int i = 0; i < 8; ++i) encoder.encode(test::codecTestFrame(1280, 720, i));
    }
    std::lock_guard lock(delegate->mutex);
    const qsizetype seen = delegate->frames.size();
    EXPECT_LE(seen, 8);
    // Nothing arrives later either: the queues are gone with the encoder.
    test::spinEvents();
    EXPECT_EQ(delegate->frames.size(), seen);
}

TEST(VideoStreamEncoder, ReleasedOnAnotherThreadDuringADelegateCallItStaysWholeUntilTheCallReturns)
{
    // The companion connection closes while the callback queue hands on a frame: the
    // release waits for the call, and the call may still use the encoder (the recording
    // delegate asks it for its callback queue) after the release began.
    struct Holder : RecordingEncoderDelegate {
        test::ReleasingThread* releaser = nullptr;
        std::atomic<bool> first = true;
        std::atomic<bool> releaseBlocked = false;
        void videoEncoderDidEncodeFrame(VideoStreamEncoder& e, const QByteArray& f) override
        {
            if (first.exchange(false)) {
                releaser->start();
                releaseBlocked = releaser->waitUntilBlocked();
            }
            RecordingEncoderDelegate::videoEncoderDidEncodeFrame(e, f);
        }
    };
    auto delegate = std::make_shared<Holder>();
    auto encoder = std::make_unique<VideoStreamEncoder>(kCMVideoCodecType_H264, 320, 180, std::nullopt, delegate);
    test::ReleasingThread releaser([&] { encoder.reset(); });
    delegate->releaser = &releaser;
    encoder->encode(test::codecTestFrame(320, 180));   // the only call here: the releaser may run from now on
    ASSERT_TRUE(delegate->waitUntil([&] { return !delegate->frames.isEmpty(); }));
    releaser.join();
    EXPECT_TRUE(delegate->releaseBlocked) << "the release did not wait for the delegate call";
    std::lock_guard lock(delegate->mutex);
    EXPECT_EQ(delegate->frames.size(), 1);
    EXPECT_TRUE(delegate->allOnCallBackQueue);
}

TEST(VideoStreamEncoder, AnOwnerMayDropItsEncoderFromADelegateCall)
{
    auto delegate = std::make_shared<RecordingEncoderDelegate>();
    auto encoder = std::make_shared<VideoStreamEncoder>(kCMVideoCodecType_H264, 320, 180, std::nullopt, delegate);
    std::shared_ptr<VideoStreamEncoder> held = encoder;
    std::atomic<bool> dropped = false;
    // The webcam connection clears its encoder from inside a delegate call; here the first
    // frame's call does it, on the encoder's own callback queue.
    struct Dropper : RecordingEncoderDelegate {
        std::shared_ptr<VideoStreamEncoder>* slot = nullptr;
        std::atomic<bool>* dropped = nullptr;
        bool testLetGo = false;   // under the recorder's mutex
        void videoEncoderDidEncodeFrame(VideoStreamEncoder& e, const QByteArray& f) override
        {
            RecordingEncoderDelegate::videoEncoderDidEncodeFrame(e, f);
            if (slot && *slot) {
                // The test's own reference goes first, however the threads are scheduled,
                // so that this call drops the last one.
                waitUntil([this] { return testLetGo; });
                slot->reset();
                record([this] { *dropped = true; });   // wakes the waiting test
            }
        }
    };
    auto dropper = std::make_shared<Dropper>();
    dropper->slot = &held;
    dropper->dropped = &dropped;
    encoder->setDelegate(dropper);
    encoder->encode(test::codecTestFrame(320, 180));
    encoder->encode(test::codecTestFrame(320, 180, 2));
    encoder.reset();   // the slot now holds the last reference
    dropper->record([&] { dropper->testLetGo = true; });
    ASSERT_TRUE(dropper->waitUntil([&] { return dropped.load(); }));
    std::lock_guard lock(dropper->mutex);
    EXPECT_EQ(dropper->frames.size(), 1);
}

} // namespace
} // namespace vantle
