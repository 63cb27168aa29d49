/*
 * Converts rational times to and from seconds and JSON, and compares them by cross-multiplication
 * instead of through floating point when both are numeric.
 */
#include "platform/core/MediaTime.h"

#include "platform/core/Json.h"

#include <cmath>
#include <limits>

namespace vantle {

MediaTime MediaTime::fromSeconds(double seconds, int32_t timescale)
{
    if (!std::isfinite(seconds) || timescale <= 0) return invalid();
    const double ticks = std::round(seconds * timescale);
    // Just under 2^63 (about 9.223e18), beyond which the cast to int64_t would be undefined.
    if (std::fabs(ticks) > 9.2e18) return invalid();
    MediaTime t{int64_t(ticks), timescale, Valid, 0};
    // For example, 0.1 s at timescale 24 is 2.4 ticks, stored as 2 and flagged.
    if (ticks != seconds * timescale) t.flags |= HasBeenRounded;
    return t;
}

double MediaTime::seconds() const
{
    // Infinite and indefinite times need the Valid flag and a positive timescale too; without them
    // they read as NaN here.
    if (!isValid()) return std::numeric_limits<double>::quiet_NaN();
    if (flags & PositiveInfinity) return std::numeric_limits<double>::infinity();
    if (flags & NegativeInfinity) return -std::numeric_limits<double>::infinity();
    if (flags & Indefinite) return std::numeric_limits<double>::quiet_NaN();
    return double(value) / double(timescale);
}

bool operator==(const MediaTime& a, const MediaTime& b)
{
    if (a.isNumeric() != b.isNumeric()) return false;
    if (!a.isNumeric()) return a.flags == b.flags;
    // The products need up to 95 bits, hence __int128. Epochs are not compared.
    return __int128(a.value) * b.timescale == __int128(b.value) * a.timescale;
}

bool operator<(const MediaTime& a, const MediaTime& b)
{
    // Infinities order correctly against numbers through seconds(); a NaN on either side makes the
    // result false.
    if (!a.isNumeric() || !b.isNumeric()) return a.seconds() < b.seconds();
    return __int128(a.value) * b.timescale < __int128(b.value) * a.timescale;
}

Json MediaTime::toJson() const
{
    Json j = json::reservedObject(4);
    j["value"] = value;
    j["timescale"] = timescale;
    j["flags"] = flags;
    j["epoch"] = epoch;
    return j;
}

MediaTime MediaTime::fromJson(const Json& j)
{
    MediaTime t;
    t.value = json::toInt(json::require(j, "value"));
    const qint64 scale = json::toInt(json::require(j, "timescale"));
    const qint64 flags = json::toInt(json::require(j, "flags"));
    t.epoch = json::toInt(json::require(j, "epoch"));
    // Checked before narrowing, which would otherwise wrap silently. Zero is accepted because an
    // invalid time is stored with timescale 0.
    if (scale < 0 || scale > std::numeric_limits<int32_t>::max()) throw CodingError("time scale out of range");
    if (flags < 0 || flags > std::numeric_limits<uint32_t>::max()) throw CodingError("time flags out of range");
    t.timescale = int32_t(scale);
    t.flags = uint32_t(flags);
    return t;
}

} // namespace vantle
