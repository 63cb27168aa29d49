// The process-wide display, window and application capture state, observed by the
// diagnostics window. Screen capture fills it in.
#pragma once

#include "platform/core/ObservableObject.h"

namespace vantle {

class ScreenCaptureState : public ObservableObject {
    Q_OBJECT
public:
    // Made on the first use, on the main thread; lives until the process exits.
    static ScreenCaptureState& shared();

private:
    ScreenCaptureState() = default;
};

} // namespace vantle
