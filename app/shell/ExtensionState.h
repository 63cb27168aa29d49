// The process-wide camera-extension installation state, observed by the Output menu.
// The program output fills it in.
#pragma once

#include "platform/core/ObservableObject.h"

namespace vantle {

class ExtensionState : public ObservableObject {
    Q_OBJECT
public:
    // Made on the first use, on the main thread; lives until the process exits.
    static ExtensionState& shared();

private:
    ExtensionState() = default;
};

} // namespace vantle
