#include "app/shell/DebugInfo.h"

namespace vantle {

DebugInfo& DebugInfo::shared()
{
    static auto* instance = new DebugInfo;
    return *instance;
}

} // namespace vantle
