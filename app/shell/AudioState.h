// The process-wide audio model. The audio engine fills it in; the menus and the
// diagnostics window observe it.
#pragma once

#include "platform/core/ObservableObject.h"

namespace vantle {

class AudioState : public ObservableObject {
    Q_OBJECT
public:
    // Made on the first use, on the main thread; lives until the process exits.
    static AudioState& shared();

private:
    AudioState() = default;
};

} // namespace vantle
