/*
 * Subtracts the sound mark from the picture mark by cross-multiplying their timescales, so the two
 * may use different ones.
 */
#include "app/shell/DelayCalculatorDelta.h"

#include <cmath>

namespace vantle {

std::optional<int> DelayCalculatorDelta::delayMilliseconds() const
{
    const auto& a = audio.get();
    const auto& v = video.get();
    if (!a || !v) return std::nullopt;
    // The difference as an exact fraction first: 27/30 - 30/30 is -1/10, not -0.0999....
    const long double numerator = (long double)v->time.value * a->time.timescale - (long double)a->time.value * v->time.timescale;
    const long double denominator = (long double)v->time.timescale * a->time.timescale;
    if (denominator == 0) return std::nullopt;
    // Sound at 27/30 and picture at 30/30 give 90/900, so 100 ms.
    return int(std::trunc(double(numerator / denominator) * 1000.0));
}

} // namespace vantle
