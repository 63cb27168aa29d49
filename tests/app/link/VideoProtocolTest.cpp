// The frame layout on the wire, checked against bytes written by hand, and the reader fed
// the same stream cut at every point.
#include "app/link/VideoProtocol.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantle {
namespace {

// Appends one char at a time, so zero bytes stay in the array instead of ending it as they would
// in a C string.
QByteArray bytes(std::initializer_list<uint8_t> list)
{
    QByteArray out;
    for (uint8_t b : list) out.append(char(b));
    return out;
}

// Feeds the stream in pieces that end at the given offsets, which must ascend and lie within the
// stream. Its size is added as the last cut so the tail is fed too, and two equal cuts feed an
// empty piece. Messages from all pieces collect in one list, so the framer has to carry a
// half-read frame from one call to the next.
std::vector<FramedMessage> parseAll(VideoProtocol& framer, const QByteArray& stream, std::vector<qsizetype> cuts = {})
{
    std::vector<FramedMessage> out;
    QString error;
    qsizetype from = 0;
    cuts.push_back(stream.size());
    for (const qsizetype cut : cuts) {
        EXPECT_TRUE(framer.parse(QByteArrayView(stream).sliced(from, cut - from), out, error)) << error.toStdString();
        from = cut;
    }
    return out;
}

TEST(VideoProtocol, HeaderOfEveryKindIsTypeThenLengthLittleEndian)
{
    struct Case {
        VideoMessageType type;
        uint32_t length;
        QByteArray header;
    };
    // The lengths are picked to show the byte order: 300 is 0x012C and goes out as 2C 01 00 00,
    // and 0x01020304 has four different bytes, so any swap would show.
    const Case cases[] = {
        {VideoMessageType::invalid, 0, bytes({0, 0, 0, 0, 0, 0, 0, 0})},
        {VideoMessageType::videoFrame, 0x01020304, bytes({2, 0, 0, 0, 4, 3, 2, 1})},
        {VideoMessageType::hevcParameterSet, 70, bytes({3, 0, 0, 0, 70, 0, 0, 0})},
        {VideoMessageType::requestVideoStream, 13, bytes({4, 0, 0, 0, 13, 0, 0, 0})},
        {VideoMessageType::cancelVideoStream, 4, bytes({5, 0, 0, 0, 4, 0, 0, 0})},
        {VideoMessageType::cameraAvailable, 256, bytes({6, 0, 0, 0, 0, 1, 0, 0})},
        {VideoMessageType::handshake, 3, bytes({7, 0, 0, 0, 3, 0, 0, 0})},
        {VideoMessageType::clock, 65536, bytes({8, 0, 0, 0, 0, 0, 1, 0})},
        {VideoMessageType::control, 300, bytes({0x09, 0, 0, 0, 0x2C, 0x01, 0, 0})},
        {VideoMessageType::tarquelleAvailable, 1, bytes({11, 0, 0, 0, 1, 0, 0, 0})},
        {VideoMessageType::streamDeckAvailable, 0xFFFFFFFF, bytes({12, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
        {VideoMessageType::streamSettings, 13, bytes({15, 0, 0, 0, 13, 0, 0, 0})},
    };
    VideoProtocol framer;
    for (const Case& c : cases) EXPECT_EQ(framer.header(rawValue(c.type), c.length), c.header) << rawValue(c.type);
}

TEST(VideoProtocol, HandshakeFrameIsHeaderThenBody)
{
    EXPECT_EQ(VideoProtocol::frame(VideoMessageType::handshake, "TQS"), bytes({7, 0, 0, 0, 3, 0, 0, 0, 'T', 'Q', 'S'}));
    EXPECT_EQ(VideoProtocol().label(), "Draftora Camera");
}

// There are two lookups: one answers nullopt for an unassigned number, the other folds it into
// invalid. Zero is itself the number of invalid, which is why it belongs to the round trip below
// and not to the unassigned list.
TEST(VideoProtocol, UnassignedNumbersAreInvalid)
{
    for (const uint32_t raw : {1u, 10u, 13u, 14u, 16u, 0xFFFFFFFFu}) {
        EXPECT_EQ(videoMessageTypeFromRawValue(raw), std::nullopt) << raw;
        EXPECT_EQ(videoMessageType(raw), VideoMessageType::invalid) << raw;
    }
    for (const uint32_t raw : {0u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 11u, 12u, 15u})
        EXPECT_EQ(rawValue(videoMessageType(raw)), raw);
}

// Three frames: a control with a body, an empty cancel and a handshake.
QByteArray threeFrames()
{
    // The sizes are 8 + 19, 8 + 0 and 8 + 3 bytes, 46 in all, so cuts can fall inside a header,
    // inside a body and exactly between frames.
    return VideoProtocol::frame(VideoMessageType::control, R"({"command":"reset"})") +
           VideoProtocol::frame(VideoMessageType::cancelVideoStream, {}) +
           VideoProtocol::frame(VideoMessageType::handshake, "TQS");
}

TEST(VideoProtocol, StreamCutAtEveryPointYieldsTheSameMessages)
{
    const QByteArray stream = threeFrames();
    const std::vector<FramedMessage> expected = {
        {9, R"({"command":"reset"})"}, {5, {}}, {7, "TQS"}};
    for (qsizetype a = 0; a <= stream.size(); ++a) {
        // Starting b at a includes a == b, which feeds an empty piece in the middle; cuts at 0 and
        // at the end do the same at the edges. Each pair gets a new framer so that no leftover
        // state can hide a mistake.
        for (qsizetype b = a; b <= stream.size(); ++b) {
            VideoProtocol framer;
            EXPECT_EQ(parseAll(framer, stream, {a, b}), expected) << "cut at " << a << " and " << b;
        }
    }
}

TEST(VideoProtocol, ByteByByteHeaderCompletesOnItsEighthByte)
{
    const QByteArray stream = VideoProtocol::frame(VideoMessageType::streamSettings, {});
    VideoProtocol framer;
    std::vector<FramedMessage> out;
    QString error;
    for (qsizetype i = 0; i < stream.size(); ++i) {
        // Checked before each byte goes in, so the last check sees seven bytes fed and still no
        // message. With a length of 0 the eighth byte must complete the message, as no body byte
        // will follow to trigger it.
        EXPECT_TRUE(out.empty());
        ASSERT_TRUE(framer.parse(QByteArrayView(stream).sliced(i, 1), out, error));
    }
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(VideoProtocol::kind(out[0]), VideoMessageType::streamSettings);
    EXPECT_TRUE(out[0].body.isEmpty());
}

TEST(VideoProtocol, UnassignedKindKeepsItsBodyAndTheStreamInStep)
{
    // 13 is unassigned, yet its length of 5 still has to be honoured: if the body were not
    // consumed, "hello" would be read as the start of the next header and the clock frame would be
    // lost.
    const QByteArray stream = VideoProtocol().header(13, 5) + "hello" + VideoProtocol::frame(VideoMessageType::clock, "{}");
    VideoProtocol framer;
    const auto out = parseAll(framer, stream);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(VideoProtocol::kind(out[0]), VideoMessageType::invalid);
    EXPECT_EQ(out[0].body, "hello");
    EXPECT_EQ(VideoProtocol::kind(out[1]), VideoMessageType::clock);
}

TEST(VideoProtocol, LengthBeyondTheKindsLimitStopsTheStream)
{
    struct Case {
        VideoMessageType type;
        qsizetype limit;
    };
    const Case cases[] = {
        {VideoMessageType::videoFrame, 16 * 1024 * 1024},
        {VideoMessageType::hevcParameterSet, 64 * 1024},
        {VideoMessageType::control, 1024 * 1024},
        {VideoMessageType::clock, 1024 * 1024},
        {VideoMessageType::invalid, 1024 * 1024},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(maximumBodyLength(c.type), c.limit);
        VideoProtocol atLimit;
        std::vector<FramedMessage> out;
        QString error;
        // Just the header is fed, so true means the length was accepted and the body is awaited.
        // No message may come out yet: the same list is used below, where its size must be exactly
        // 1.
        EXPECT_TRUE(atLimit.parse(atLimit.header(rawValue(c.type), uint32_t(c.limit)), out, error));

        // A good frame before the bad header still comes out; nothing is kept after it.
        VideoProtocol over;
        const QByteArray stream =
            VideoProtocol::frame(VideoMessageType::handshake, "TQS") + over.header(rawValue(c.type), uint32_t(c.limit + 1));
        // A false result does not mean an empty list: messages completed before the bad header are
        // already in it, so a caller has to handle those as well as the error.
        EXPECT_FALSE(over.parse(stream, out, error));
        EXPECT_FALSE(error.isEmpty());
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].body, "TQS");
        // Sending obeys the same inclusive limit as reading: a parameter set of 65536 bytes passes
        // and one of 65537 is refused. The check still answers after this framer's reader has
        // failed.
        EXPECT_TRUE(over.acceptsOutgoing(rawValue(c.type), c.limit));
        EXPECT_FALSE(over.acceptsOutgoing(rawValue(c.type), c.limit + 1));
    }
}

} // namespace
} // namespace vantle
