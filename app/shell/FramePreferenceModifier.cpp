#include "app/shell/FramePreferenceModifier.h"

#include <cmath>
#include <limits>

namespace vantle {

namespace {

// Whole points toward zero; extents layout never reports (infinite, NaN, huge) all count
// as one value, so they neither crash nor store garbage.
long long wholePoints(double extent)
{
    if (!std::isfinite(extent) || std::fabs(extent) >= double(std::numeric_limits<long long>::max()))
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(std::trunc(extent));
}

} // namespace

void FramePreferenceModifier::storeFrame(const QRectF& reported, FrameUpdateRule rule, const Binding<QRectF>& stored)
{
    if (rule == FrameUpdateRule::always) {
        stored.set(reported);
        return;
    }
    const QRectF current = stored.get();
    const bool sameWidth = wholePoints(current.normalized().width()) == wholePoints(reported.normalized().width());
    const bool sameHeight = wholePoints(current.normalized().height()) == wholePoints(reported.normalized().height());
    if (sameWidth && sameHeight) return;
    switch (rule) {
    case FrameUpdateRule::height:
        if (sameHeight) return;
        break;
    case FrameUpdateRule::width:
        if (sameWidth) return;
        break;
    case FrameUpdateRule::size:
    case FrameUpdateRule::always: break;
    }
    stored.set(reported);
}

} // namespace vantle
