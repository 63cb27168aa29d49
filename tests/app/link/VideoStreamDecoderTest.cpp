// The stream decoder fed as the companion apps feed it: parameter sets with 4 leading
// bytes, then length-prefixed frames made by the real encoders, decoded back to BGRA.
#include "CodecTestPeer.h"

#include "app/link/NalUnits.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::RecordingDecoderDelegate;
using test::RecordingEncoderDelegate;

// A stream made once per codec and size: what an app would send.
struct SentStream {
    QList<QByteArray> parameterSets;   // as sent: 4 leading bytes each
    QList<QByteArray> frames;
};

// Encodes the same still picture count times and returns copies of what the delegate recorded. The
// lock is needed because the encoder reports from its own queue. It is declared after the encoder
// and so is let go before the encoder is destroyed, whose release waits for a running delegate
// call that may want the same mutex.
SentStream makeStream(CMVideoCodecType codecType, int width, int height, int count)
{
    auto delegate = std::make_shared<RecordingEncoderDelegate>();
    VideoStreamEncoder encoder(codecType, width, height, std::nullopt, delegate);
    for (int i = 0; i < count; ++i) encoder.encode(test::codecTestFrame(width, height));
    EXPECT_TRUE(delegate->waitUntil([&] { return delegate->frames.size() == count; }));
    std::lock_guard lock(delegate->mutex);
    return {test::asSentByPeer(delegate->parameterSets.value(0)), delegate->frames};
}

// The delegate is declared before the decoder, so it is built first and outlives it on
// destruction. The default size is that of the output pictures, whatever the size of the stream.
// Tests that lock the delegate's mutex do so after creating this object, so the lock is gone
// before the decoder is released.
struct DecoderUnderTest {
    explicit DecoderUnderTest(CMVideoCodecType codecType, bool wantsSamples = false, int width = 1920,
                              int height = 1080)
        : delegate(std::make_shared<RecordingDecoderDelegate>(wantsSamples)), decoder(codecType, width, height)
    {
        decoder.setDelegate(delegate);
    }
    // Waits until `count` frames gave a picture or a failure.
    bool waitForOutcomes(qsizetype count)
    {
        // Failures count too, so a frame that cannot be decoded does not leave the test waiting. A
        // frame dropped without a report counts as neither and must be left out of the expected
        // number.
        return delegate->waitUntil([&] { return delegate->imageCount + delegate->failures.size() >= count; });
    }
    std::shared_ptr<RecordingDecoderDelegate> delegate;
    VideoStreamDecoder decoder;
};

struct RoundTrip {
    const char* name;
    CMVideoCodecType codecType;
    int width;
    int height;
    friend void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }
};

class VideoStreamDecoderRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(VideoStreamDecoderRoundTrip, GivesBackThePictureAs1080pBgra)
{
    const RoundTrip& c = GetParam();
    const SentStream stream = makeStream(c.codecType, c.width, c.height, 12);
    // H.264 needs a sequence and a picture parameter set; HEVC has a video parameter set in front
    // of those two.
    ASSERT_EQ(stream.parameterSets.size(), c.codecType == kCMVideoCodecType_H264 ? 2 : 3);

    DecoderUnderTest t(c.codecType, true);
    t.decoder.setParameterSet(stream.parameterSets);
    for (const QByteArray& frame : stream.frames) t.decoder.decode(frame);
    ASSERT_TRUE(t.waitForOutcomes(stream.frames.size()));
    // Pictures arrive on the callback queue and samples on the decode queue, so having all the
    // pictures says nothing about the samples; they need a wait of their own.
    ASSERT_TRUE(t.delegate->waitUntil([&] { return t.delegate->sampleCount == stream.frames.size(); }));

    std::lock_guard lock(t.delegate->mutex);
    EXPECT_TRUE(t.delegate->failures.isEmpty());
    ASSERT_EQ(t.delegate->imageCount, stream.frames.size());
    EXPECT_TRUE(t.delegate->imagesOnCallBackQueue);
    EXPECT_TRUE(t.delegate->samplesOnDecodeQueue);
    const PixelBufferRef last = t.delegate->lastImage;
    // The 720p stream has to come out at 1920 by 1080 as well, since the decoder scales to the
    // size it was built with.
    EXPECT_EQ(last->geometry(), (PixelGeometry{PixelFormat::BGRA, 1920, 1080}));
    // The stream's own size scaled to the decoder's: compare with the picture drawn there.
    const QImage expected = test::codecTestPicture(c.width, c.height).scaled(1920, 1080);
    // The codecs are lossy and the small stream is scaled by different code than the expected
    // image, so the pictures are compared by mean difference and not byte for byte.
    EXPECT_LT(test::meanDifference(*last, expected), 6.0);
    // Samples carry the host clock in thirtieths of a second.
    EXPECT_EQ(t.delegate->lastSample->presentationTime().timescale, 30);
    EXPECT_TRUE(t.delegate->lastSample->presentationTime().isValid());
    // One line for twelve frames shows that the session is created once and then reused.
    ASSERT_EQ(t.delegate->logs.size(), 1);
    EXPECT_TRUE(t.delegate->logs.first().first.startsWith(QStringLiteral("Created decompression session with parameter set [")));
}

INSTANTIATE_TEST_SUITE_P(Codecs, VideoStreamDecoderRoundTrip,
                         ::testing::Values(RoundTrip{"H264_1080p", kCMVideoCodecType_H264, 1920, 1080},
                                           RoundTrip{"HEVC_1080p", kCMVideoCodecType_HEVC, 1920, 1080},
                                           RoundTrip{"HEVC_720p", kCMVideoCodecType_HEVC, 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VideoStreamDecoder, DropsFramesBeforeTheParameterSetsWithoutALogLine)
{
    const SentStream stream = makeStream(kCMVideoCodecType_H264, 640, 360, 3);
    DecoderUnderTest t(kCMVideoCodecType_H264);
    t.decoder.decode(stream.frames[0]);
    t.decoder.setParameterSet(stream.parameterSets);
    // The first frame is sent again because it is the key frame the stream starts with, and its
    // earlier copy was dropped. Three decode calls therefore give two outcomes, which is the
    // number waited for.
    t.decoder.decode(stream.frames[0]);
    t.decoder.decode(stream.frames[1]);
    ASSERT_TRUE(t.waitForOutcomes(2));
    test::spinEvents();
    std::lock_guard lock(t.delegate->mutex);
    EXPECT_EQ(t.delegate->imageCount, 2);
    EXPECT_TRUE(t.delegate->failures.isEmpty());
    ASSERT_EQ(t.delegate->logs.size(), 1);
    // The sizes in this line include the 4 leading bytes, unlike those in the failure line of the
    // next test, which are given after stripping.
    EXPECT_EQ(t.delegate->logs.first().first,
              QStringLiteral("Created decompression session with parameter set [%1 bytes, %2 bytes]")
                  .arg(stream.parameterSets[0].size())
                  .arg(stream.parameterSets[1].size()));
    EXPECT_EQ(t.delegate->logs.first().second, LogColor::Ignored);
}

TEST(VideoStreamDecoder, RefusesParameterSetsItCannotUseAndTriesAgainWithEveryFrame)
{
    const SentStream stream = makeStream(kCMVideoCodecType_H264, 640, 360, 2);
    struct Case {
        const char* what;
        QList<QByteArray> sets;
        QString sizes;
    };
    const QByteArray sps = stream.parameterSets[0];
    const QByteArray pps = stream.parameterSets[1];
    // The expected sizes are what remains once 4 bytes are stripped from each set. Two bytes give
    // 0 and not -2. Bare units lose 4 bytes here and 4 more in the decoder, hence the 8, and the
    // second cut eats into the unit itself.
    const Case cases[] = {
        {"shorter than the leading bytes", {sps, QByteArray("\x00\x00", 2)}, QStringLiteral("[%1, 0]").arg(sps.size() - 4)},
        {"the bare units, without leading bytes", {sps.mid(4), pps.mid(4)},
         QStringLiteral("[%1, %2]").arg(sps.size() - 8).arg(pps.size() - 8)},
        {"no picture parameter set", {sps, sps}, QStringLiteral("[%1, %1]").arg(sps.size() - 4)},
        {"none at all", {}, QStringLiteral("[]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecoderUnderTest t(kCMVideoCodecType_H264);
        t.decoder.setParameterSet(c.sets);
        t.decoder.decode(stream.frames[0]);
        t.decoder.decode(stream.frames[1]);
        const QString line = QStringLiteral("Description creation failed with error "
                                            "kCMFormatDescriptionError_InvalidParameter for , sizes: ") + c.sizes;
        // Waits for log lines, one per frame: a refused set is not remembered as a final failure,
        // so each decode call tries to build the description again.
        ASSERT_TRUE(t.delegate->waitUntil([&] { return t.delegate->logs.size() == 2; }));
        std::lock_guard lock(t.delegate->mutex);
        EXPECT_EQ(t.delegate->logs[0].first, line);
        EXPECT_EQ(t.delegate->logs[1].first, line);
        EXPECT_TRUE(t.delegate->imageCount == 0);
    }
}

TEST(VideoStreamDecoder, ABrokenFrameFailsClearlyAndTheNextKeyFrameRecovers)
{
    // Key frames at 0, 10 and 20 (at least every 10 frames).
    const SentStream stream = makeStream(kCMVideoCodecType_HEVC, 640, 360, 21);
    DecoderUnderTest t(kCMVideoCodecType_HEVC);
    t.decoder.setParameterSet(stream.parameterSets);

    QList<QByteArray> sent;
    sent << stream.frames[0] << stream.frames[1];
    // A length that runs past the body, and one whose slice data is garbage.
    QByteArray pastTheEnd = stream.frames[2];
    // The first byte is the top one of a 4-byte big-endian length, so the unit now claims at least
    // 0x7F000000 bytes, about 2.1 billion, far more than the body holds.
    pastTheEnd[0] = char(0x7f);
    QByteArray garbage = stream.frames[2];
    // Bytes 0 to 5 stay as they are: the 4-byte length and the 2-byte HEVC unit header. The frame
    // still splits into units correctly, so the error has to surface in the decoding itself and
    // not in the length check.
    for (qsizetype i = 6; i < garbage.size(); ++i) garbage[i] = char(0xA5 ^ i);
    sent << pastTheEnd << garbage;
    // Frame 2 is never sent intact, so frames 3 to 9 may lack a reference until key frame 10. That
    // makes 2 + 2 + 18 = 22 bodies, and each must end in a picture or a failure.
    for (int i = 3; i <= 20; ++i) sent << stream.frames[i];
    for (const QByteArray& frame : sent) t.decoder.decode(frame);
    ASSERT_TRUE(t.waitForOutcomes(sent.size()));

    std::lock_guard lock(t.delegate->mutex);
    ASSERT_GE(t.delegate->failures.size(), 2);
    EXPECT_EQ(t.delegate->failures[0], VideoStatus::decoderBadData);
    // Pictures that refer to what was lost are withheld until the key frame, which comes
    // out whole again, as does everything after it.
    for (OSStatus status : t.delegate->failures)
        EXPECT_TRUE(status == VideoStatus::decoderBadData || status == VideoStatus::decoderReferenceMissing);
    EXPECT_LE(t.delegate->failures.size(), 2 + 7);   // the two broken ones, then frames 3..9 at most
    // The two bounds meet: at most 9 failures and at least 13 pictures make up the 22 bodies sent.
    EXPECT_GE(t.delegate->imageCount, 2 + 11);    // frames 0, 1 and 10..20
    EXPECT_LT(test::meanDifference(*t.delegate->lastImage, test::codecTestPicture(640, 360).scaled(1920, 1080)),
              6.0);
    bool logged = false;
    for (const auto& [text, color] : t.delegate->logs)
        logged = logged || (text == QStringLiteral("Decoding error: Image buffer creation failed - "
                                                   "kVTVideoDecoderBadDataErr") && color == LogColor::Failed);
    EXPECT_TRUE(logged);
}

TEST(VideoStreamDecoder, NewParameterSetsChangeNothingOnceSetUp)
{
    const SentStream stream = makeStream(kCMVideoCodecType_H264, 640, 360, 2);
    DecoderUnderTest t(kCMVideoCodecType_H264);
    t.decoder.setParameterSet(stream.parameterSets);
    t.decoder.decode(stream.frames[0]);
    ASSERT_TRUE(t.waitForOutcomes(1));
    // Replaced after the first picture, when the session already exists. The second frame must
    // still decode with the old sets, while the published view shows the new ones, so the view
    // tells what was last set and not what the session uses.
    t.decoder.setParameterSet(QList<QByteArray>{QByteArray("junkjunk")});
    t.decoder.publishParameterSetView();
    t.decoder.decode(stream.frames[1]);
    ASSERT_TRUE(t.waitForOutcomes(2));
    std::lock_guard lock(t.delegate->mutex);
    EXPECT_EQ(t.delegate->imageCount, 2);
    EXPECT_TRUE(test::spinUntil([&] { return t.decoder.parameterSetView.get().has_value(); }));
    EXPECT_EQ(*t.decoder.parameterSetView.get(), QList<QByteArray>{QByteArray("junkjunk")});
}

TEST(VideoStreamDecoder, CountsTheBytesOfEveryFrameItDecodes)
{
    const SentStream stream = makeStream(kCMVideoCodecType_H264, 320, 180, 3);
    DecoderUnderTest t(kCMVideoCodecType_H264);
    t.decoder.setParameterSet(stream.parameterSets);
    qint64 total = 0;
    for (const QByteArray& frame : stream.frames) {
        t.decoder.decode(frame);
        // The whole body counts, length prefixes included.
        total += frame.size();
    }
    ASSERT_TRUE(t.waitForOutcomes(3));
    // The total is published with a delay, so events are spun until it matches; a count that
    // overshoots would never become equal and the wait would fail.
    EXPECT_TRUE(test::spinUntil([&] { return t.decoder.totalBytesDecoded.get() == total; }));
}

TEST(VideoStreamDecoder, ReleasedOnAnotherThreadDuringADelegateCallItStaysWholeUntilTheCallReturns)
{
    // The companion connection closes while the callback queue hands on a picture: the
    // release waits for the call, and the call may still use the decoder (the recording
    // delegate asks it for its callback queue) after the release began.
    struct Holder : RecordingDecoderDelegate {
        test::ReleasingThread* releaser = nullptr;
        std::atomic<bool> first = true;
        std::atomic<bool> releaseBlocked = false;
        void videoDecoderDidDecodeImageBuffer(VideoStreamDecoder& d, const PixelBufferRef& image, MediaTime t) override
        {
            // The exchange lets just the first call start the releaser, as a thread can be started
            // once. The call then holds on until the release is seen to block, and records the
            // picture afterwards, which makes the base class use the decoder while its release is
            // pending.
            if (first.exchange(false)) {
                releaser->start();
                releaseBlocked = releaser->waitUntilBlocked();
            }
            RecordingDecoderDelegate::videoDecoderDidDecodeImageBuffer(d, image, t);
        }
    };
    const SentStream stream = makeStream(kCMVideoCodecType_H264, 320, 180, 1);
    ASSERT_EQ(stream.frames.size(), 1);
    auto delegate = std::make_shared<Holder>();
    auto decoder = std::make_unique<VideoStreamDecoder>(kCMVideoCodecType_H264, 320, 180);
    decoder->setDelegate(delegate);
    decoder->setParameterSet(stream.parameterSets);
    // The lambda refers to the local pointer, and nothing runs until start() is called from the
    // delegate. The releaser must be handed to the delegate before the frame is sent, because the
    // callback may come at once on another thread.
    test::ReleasingThread releaser([&] { decoder.reset(); });
    delegate->releaser = &releaser;
    decoder->decode(stream.frames[0]);   // the last call here: the releaser may run from now on
    // From here on the test touches the delegate and not the decoder, which may already be gone.
    ASSERT_TRUE(delegate->waitUntil([&] { return delegate->imageCount + delegate->failures.size() > 0; }));
    // Joined before the results are read, so the decoder's release has finished by then and the
    // thread no longer refers to the locals of this test.
    releaser.join();
    EXPECT_TRUE(delegate->releaseBlocked) << "the release did not wait for the delegate call";
    std::lock_guard lock(delegate->mutex);
    EXPECT_EQ(delegate->imageCount, 1);
    EXPECT_TRUE(delegate->imagesOnCallBackQueue);
}

} // namespace
} // namespace vantle
