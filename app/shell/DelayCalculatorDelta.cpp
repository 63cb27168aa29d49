#include "app/shell/DelayCalculatorDelta.h"

#include <cmath>

namespace vantle {

std::optional<int> DelayCalculatorDelta::delayMilliseconds() const
{
    const auto& a = audio.get();
    const auto& v = video.get();
    if (!a || !v) return std::nullopt;
    return int(std::trunc((v->time.seconds() - a->time.seconds()) * 1000.0));
}

} // namespace vantle
