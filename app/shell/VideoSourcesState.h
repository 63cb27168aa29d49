// The process-wide camera and video source state. The video sources fill it in;
// the View menu and the diagnostics window observe it.
#pragma once

#include "platform/core/ObservableObject.h"

namespace vantle {

class VideoSourcesState : public ObservableObject {
    Q_OBJECT
public:
    // Made on the first use, on the main thread; lives until the process exits.
    static VideoSourcesState& shared();

private:
    VideoSourcesState() = default;
};

} // namespace vantle
