#include "app/shell/AudioState.h"

namespace vantle {

AudioState& AudioState::shared()
{
    static auto* instance = new AudioState;
    return *instance;
}

} // namespace vantle
