#include "app/shell/ExtensionState.h"

namespace vantle {

ExtensionState& ExtensionState::shared()
{
    static auto* instance = new ExtensionState;
    return *instance;
}

} // namespace vantle
