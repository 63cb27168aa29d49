/*
 * Subtracts two times by bringing both to one timescale in 128-bit integers, then narrowing the
 * result.
 */
#include "platform/core/MediaTimeDifference.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

namespace vantle {

namespace {

// `t` on `timescale`, rounded to the nearest tick when it does not divide evenly.
__int128 ticksOn(const MediaTime& t, std::int64_t timescale, bool& rounded)
{
    const __int128 scaled = __int128(t.value) * timescale;
    const __int128 quotient = scaled / t.timescale;
    const __int128 remainder = scaled % t.timescale;
    if (remainder == 0) return quotient;
    rounded = true;
    // Division truncates toward zero and the remainder keeps the sign of the dividend, so halves
    // round away from zero: 2.5 gives 3, -2.5 gives -3.
    const bool up = 2 * (remainder < 0 ? -remainder : remainder) >= t.timescale;
    return up ? quotient + (remainder < 0 ? -1 : 1) : quotient;
}

} // namespace

MediaTime mediaTimeDifference(const MediaTime& minuend, const MediaTime& subtrahend)
{
    if (!minuend.isNumeric() || !subtrahend.isNumeric()) return MediaTime::invalid();
    // Two positive 32-bit timescales cannot overflow a 64-bit multiple. For 5/24 - 2/30 it is 120,
    // giving 25 - 8 = 17 ticks.
    const std::int64_t common = std::lcm(std::int64_t(minuend.timescale), std::int64_t(subtrahend.timescale));
    const std::int64_t timescale =
        common <= std::numeric_limits<std::int32_t>::max() ? common : std::max(minuend.timescale, subtrahend.timescale);
    bool rounded = false;
    // On the fallback timescale only the coarser operand can round, so the result is at most half
    // a tick off.
    const __int128 value = ticksOn(minuend, timescale, rounded) - ticksOn(subtrahend, timescale, rounded);
    if (value > std::numeric_limits<std::int64_t>::max() || value < std::numeric_limits<std::int64_t>::min())
        return MediaTime::invalid();
    MediaTime difference{std::int64_t(value), std::int32_t(timescale), MediaTime::Valid, 0};
    // An operand already rounded makes the difference inexact even if this subtraction was exact.
    if (rounded || (minuend.flags | subtrahend.flags) & MediaTime::HasBeenRounded)
        difference.flags |= MediaTime::HasBeenRounded;
    return difference;
}

} // namespace vantle
