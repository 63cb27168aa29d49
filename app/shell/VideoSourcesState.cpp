#include "app/shell/VideoSourcesState.h"

namespace vantle {

VideoSourcesState& VideoSourcesState::shared()
{
    static auto* instance = new VideoSourcesState;
    return *instance;
}

} // namespace vantle
