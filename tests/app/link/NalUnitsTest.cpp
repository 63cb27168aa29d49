// The Annex-B and length-prefixed layouts of the companion link's video, and the
// conversions between them, including bodies a peer got wrong.
#include "app/link/NalUnits.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Builds a byte array from integers, so that zero bytes are kept and values above 0x7f need no
// cast at each use.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) out.append(char(v));
    return out;
}

TEST(NalUnits, SplitsAnnexBWithEitherStartCodeAndDropsTrailingZeros)
{
    struct Case {
        const char* what;
        QByteArray annexB;
        QList<QByteArray> units;
    };
    // In the first row the zero ahead of the second 0, 0, 1 must not end up in the first unit,
    // which is 67 01 02. Two start codes in a row give no empty unit between them, and bytes
    // without a start code give no unit at all.
    const Case cases[] = {
        {"four-byte start codes", bytes({0, 0, 0, 1, 0x67, 1, 2, 0, 0, 0, 1, 0x68, 3}),
         {bytes({0x67, 1, 2}), bytes({0x68, 3})}},
        {"three-byte start codes", bytes({0, 0, 1, 0x65, 9, 0, 0, 1, 0x41, 8}), {bytes({0x65, 9}), bytes({0x41, 8})}},
        {"padding after the last unit", bytes({0, 0, 1, 0x65, 9, 0, 0}), {bytes({0x65, 9})}},
        {"two start codes in a row", bytes({0, 0, 1, 0, 0, 1, 0x65}), {bytes({0x65})}},
        {"no start code", bytes({0x65, 1, 2}), {}},
        {"empty", QByteArray(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NalUnits::splitAnnexB(c.annexB), c.units);
    }
}

TEST(NalUnits, RefusesLengthPrefixedBodiesWhoseLengthsDoNotFit)
{
    struct Case {
        const char* what;
        QByteArray body;
        bool valid;
    };
    // Each unit follows a four-byte big-endian length. The length 0xffffffff matters because
    // adding the 4 prefix bytes to it in 32-bit arithmetic wraps to 3, which would pass a careless
    // bounds check.
    const Case cases[] = {
        {"two whole units", bytes({0, 0, 0, 2, 0x65, 1, 0, 0, 0, 1, 0x41}), true},
        {"a length past the end", bytes({0, 0, 0, 9, 0x65, 1}), false},
        {"a length near 4 GiB", bytes({0xff, 0xff, 0xff, 0xff, 0x65}), false},
        {"a prefix cut short", bytes({0, 0, 0, 1, 0x65, 0, 0}), false},
        {"an empty unit", bytes({0, 0, 0, 0}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NalUnits::splitLengthPrefixed(c.body).has_value(), c.valid);
        // The conversion must accept and refuse the same bodies as the splitter.
        EXPECT_EQ(NalUnits::lengthPrefixedToAnnexB(c.body).has_value(), c.valid);
    }
    // An empty body gives no result, rather than an empty stream.
    EXPECT_FALSE(NalUnits::lengthPrefixedToAnnexB(QByteArray()).has_value());
}

TEST(NalUnits, AFrameBodyLeavesOutParameterSetsAndDelimitersAndConvertsBack)
{
    // H.264: AUD (9), SPS (7), PPS (8), SEI (6), IDR slice (5).
    const QByteArray h264 = NalUnits::joinAnnexB(
        {bytes({0x09, 0xf0}), bytes({0x67, 1}), bytes({0x68, 2}), bytes({0x06, 3}), bytes({0x65, 4, 5})});
    const QByteArray body = NalUnits::annexBToLengthPrefixed(h264, VideoCodec::H264);
    // Only the SEI unit of two bytes and the slice of three remain, each behind its length. The
    // type is the low five bits of the first byte: 0x65 & 0x1f is 5.
    EXPECT_EQ(body, bytes({0, 0, 0, 2, 0x06, 3, 0, 0, 0, 3, 0x65, 4, 5}));
    // Converting back restores the units that were kept, not the stream that went in.
    EXPECT_EQ(*NalUnits::lengthPrefixedToAnnexB(body), NalUnits::joinAnnexB({bytes({0x06, 3}), bytes({0x65, 4, 5})}));

    // HEVC: AUD (35), VPS (32), SPS (33), PPS (34), IDR_W_RADL (19); two-byte headers.
    const QByteArray hevc = NalUnits::joinAnnexB({bytes({35 << 1, 1, 0x50}), bytes({32 << 1, 1}), bytes({33 << 1, 1}),
                                                  bytes({34 << 1, 1}), bytes({19 << 1, 1, 7})});
    // In HEVC the type sits one bit higher, hence the shifts: 19 << 1 is 38 as the first byte.
    // Reading it by the H.264 rule would give 6, so the codec has to be passed along.
    EXPECT_EQ(NalUnits::annexBToLengthPrefixed(hevc, VideoCodec::HEVC), bytes({0, 0, 0, 3, 19 << 1, 1, 7}));
    EXPECT_TRUE(NalUnits::isKeyFrameSlice(bytes({19 << 1, 1}), VideoCodec::HEVC));
    EXPECT_FALSE(NalUnits::isKeyFrameSlice(bytes({1 << 1, 1}), VideoCodec::HEVC));
}

} // namespace
} // namespace vantle
