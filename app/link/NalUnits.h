// The two layouts of compressed video on the companion link, and the pure conversions
// between them: Annex B (each NAL unit after a 00 00 01 or 00 00 00 01 start code), what
// the codecs speak, and length-prefixed (each NAL unit after its length as a 4-byte
// big-endian number), what travels in `videoFrame` bodies. Everything here reads outside
// input: lengths are checked against the bytes there are, nothing is trusted.
#pragma once

#include "platform/media/VideoCodec.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <optional>

namespace vantle {

class NalUnits {
public:
    // The NAL units of an Annex-B stream, without their start codes; empty units (two
    // start codes in a row) are left out. Trailing zero bytes of a unit belong to the next
    // start code and are dropped.
    static QList<QByteArray> splitAnnexB(const QByteArray& annexB);
    // The NAL units of a length-prefixed body; nothing when a length runs past the end,
    // a prefix is cut short or a unit is empty.
    static std::optional<QList<QByteArray>> splitLengthPrefixed(const QByteArray& body);

    // Each unit after a 4-byte start code.
    static QByteArray joinAnnexB(const QList<QByteArray>& units);
    // Each unit after its 4-byte big-endian length.
    static QByteArray joinLengthPrefixed(const QList<QByteArray>& units);

    // An encoder's Annex-B access unit as a `videoFrame` body: parameter sets and access
    // unit delimiters are left out (parameter sets travel in their own message).
    static QByteArray annexBToLengthPrefixed(const QByteArray& annexB, VideoCodec codec);
    // A received `videoFrame` body as Annex B for the decoder; nothing when it is broken.
    static std::optional<QByteArray> lengthPrefixedToAnnexB(const QByteArray& body);

    // The NAL unit type of a unit (its header's first byte or two); -1 for an empty unit.
    static int type(const QByteArray& unit, VideoCodec codec);
    // Whether the unit is a parameter set (VPS, SPS, PPS), an access unit delimiter, or
    // the start of a key frame (IDR, or an HEVC random-access picture).
    static bool isParameterSet(const QByteArray& unit, VideoCodec codec);
    static bool isAccessUnitDelimiter(const QByteArray& unit, VideoCodec codec);
    static bool isKeyFrameSlice(const QByteArray& unit, VideoCodec codec);
};

} // namespace vantle
