// The process-wide diagnostics model of the virtual camera (its clients and active
// streams), shown by the diagnostics window. The program output fills it in.
#pragma once

#include "platform/core/ObservableObject.h"

namespace vantle {

class DebugInfo : public ObservableObject {
    Q_OBJECT
public:
    // Made on the first use, on the main thread; lives until the process exits.
    static DebugInfo& shared();

private:
    DebugInfo() = default;
};

} // namespace vantle
