/*
 * Splits compressed video into NAL units and joins them again in either layout, with the list of
 * bare units as the common middle form. A conversion is a split followed by a join; on the
 * encoder's way out, the units that do not belong in a frame body are filtered between the two.
 * The type checks all rest on one function that reads the unit's first header byte.
 */
#include "app/link/NalUnits.h"

#include <QtEndian>

namespace vantle {

namespace {

// Position of the next start code (00 00 01) at or after `from`, and its length; -1 when
// there is none. A fourth, leading zero is left to the unit before, which drops it.
qsizetype nextStartCode(const QByteArray& bytes, qsizetype from, int* length)
{
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    for (qsizetype i = from; i + 2 < size; ++i) {
        if (uchar(data[i + 2]) > 1) {
            // Together with the loop's own increment this moves on by three bytes, so most of the
            // data is never compared in full.
            i += 2;   // neither of the three can end a start code here
            continue;
        }
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            *length = 3;
            return i;
        }
    }
    return -1;
}

} // namespace

// Bytes before the first start code are ignored. For 00 00 00 01 67 00 00 00 01 68 the codes are
// found at 1 and 6; the first unit spans 4 to 6, loses its zero at 5 and becomes 67, and the
// second is 68.
QList<QByteArray> NalUnits::splitAnnexB(const QByteArray& annexB)
{
    QList<QByteArray> units;
    int length = 0;
    qsizetype start = nextStartCode(annexB, 0, &length);
    while (start >= 0) {
        const qsizetype begin = start + length;
        int nextLength = 0;
        const qsizetype next = nextStartCode(annexB, begin, &nextLength);
        qsizetype end = next >= 0 ? next : annexB.size();
        // Zero bytes before a start code are its leading zero or trailing padding.
        while (end > begin && annexB.at(end - 1) == 0) --end;
        if (end > begin) units.append(annexB.mid(begin, end - begin));
        start = next;
        length = nextLength;
    }
    return units;
}

// An empty body is not an error here: the loop never runs and the list comes back empty.
std::optional<QList<QByteArray>> NalUnits::splitLengthPrefixed(const QByteArray& body)
{
    QList<QByteArray> units;
    const auto* data = reinterpret_cast<const uchar*>(body.constData());
    const qsizetype size = body.size();
    qsizetype at = 0;
    while (at < size) {
        if (size - at < 4) return std::nullopt;
        const quint32 length = qFromBigEndian<quint32>(data + at);
        at += 4;
        // Compared with the bytes left, not by adding to the position, so a huge length cannot
        // overflow. A prefix of 00 00 00 05 with three bytes behind it refuses the whole body,
        // including the units already read.
        if (length == 0 || quint64(length) > quint64(size - at)) return std::nullopt;
        units.append(body.mid(at, qsizetype(length)));
        at += qsizetype(length);
    }
    return units;
}

QByteArray NalUnits::joinAnnexB(const QList<QByteArray>& units)
{
    // The explicit size is needed because the text starts with a zero byte and would otherwise be
    // taken as empty.
    static const QByteArray startCode("\x00\x00\x00\x01", 4);
    QByteArray out;
    qsizetype total = 0;
    for (const QByteArray& unit : units) total += 4 + unit.size();
    out.reserve(total);
    for (const QByteArray& unit : units) {
        out.append(startCode);
        out.append(unit);
    }
    return out;
}

QByteArray NalUnits::joinLengthPrefixed(const QList<QByteArray>& units)
{
    QByteArray out;
    qsizetype total = 0;
    for (const QByteArray& unit : units) total += 4 + unit.size();
    out.reserve(total);
    for (const QByteArray& unit : units) {
        uchar prefix[4];
        qToBigEndian<quint32>(quint32(unit.size()), prefix);
        out.append(reinterpret_cast<const char*>(prefix), 4);
        out.append(unit);
    }
    return out;
}

// The result is empty when the input has no start code or holds only units that are filtered out.
QByteArray NalUnits::annexBToLengthPrefixed(const QByteArray& annexB, VideoCodec codec)
{
    QList<QByteArray> units = splitAnnexB(annexB);
    units.removeIf([codec](const QByteArray& unit) {
        return isParameterSet(unit, codec) || isAccessUnitDelimiter(unit, codec);
    });
    return joinLengthPrefixed(units);
}

std::optional<QByteArray> NalUnits::lengthPrefixedToAnnexB(const QByteArray& body)
{
    const auto units = splitLengthPrefixed(body);
    // The empty list has to be caught here, since splitting accepts an empty body.
    if (!units || units->isEmpty()) return std::nullopt;
    return joinAnnexB(*units);
}

int NalUnits::type(const QByteArray& unit, VideoCodec codec)
{
    if (unit.isEmpty()) return -1;
    const auto first = uchar(unit.at(0));
    // H.264 keeps the type in the low five bits, so 0x65 gives 5. HEVC keeps it in the six bits
    // above the lowest, so 0x26 gives 19.
    return codec == VideoCodec::H264 ? (first & 0x1f) : ((first >> 1) & 0x3f);
}

bool NalUnits::isParameterSet(const QByteArray& unit, VideoCodec codec)
{
    const int t = type(unit, codec);
    // SPS and PPS for H.264; VPS, SPS and PPS for HEVC. The -1 of an empty unit matches neither.
    return codec == VideoCodec::H264 ? (t == 7 || t == 8) : (t >= 32 && t <= 34);
}

bool NalUnits::isAccessUnitDelimiter(const QByteArray& unit, VideoCodec codec)
{
    return type(unit, codec) == (codec == VideoCodec::H264 ? 9 : 35);
}

bool NalUnits::isKeyFrameSlice(const QByteArray& unit, VideoCodec codec)
{
    const int t = type(unit, codec);
    // 5 is an H.264 IDR slice; 16 to 21 are the HEVC BLA, IDR and CRA pictures, where decoding can
    // start.
    return codec == VideoCodec::H264 ? t == 5 : (t >= 16 && t <= 21);
}

} // namespace vantle
