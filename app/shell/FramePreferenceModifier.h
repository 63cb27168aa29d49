// Keeps a view's measured frame in its caller's storage, but only when it changed by a
// whole point on the axis the caller cares about, so that layouts which follow the stored
// frame do not chase sub-point jitter. Main thread, part of layout.
#pragma once

#include "app/shell/Binding.h"
#include "app/shell/FrameUpdateRule.h"

#include <QRectF>

namespace vantle {

class FramePreferenceModifier {
public:
    // Writes `reported` (exactly as reported) into `stored` when the rule says it changed:
    // always under `always`; else when its whole-point width or height (as the rule asks)
    // differs from the stored one. A move alone is never stored but under `always`.
    static void storeFrame(const QRectF& reported, FrameUpdateRule rule, const Binding<QRectF>& stored);
};

} // namespace vantle
