#include "app/shell/ScreenCaptureState.h"

namespace vantle {

ScreenCaptureState& ScreenCaptureState::shared()
{
    static auto* instance = new ScreenCaptureState;
    return *instance;
}

} // namespace vantle
