// The object that provides the shared content while it is shown: the screen capture,
// the video sources (a second camera) or the movie player. Hosts are process-wide and
// outlive every presentation.
#pragma once

#include "app/shell/Presentable.h"

#include <functional>
#include <memory>

namespace vantle {

class PresentingHost {
public:
    virtual ~PresentingHost() = default;

    // Stops the capture or playback; `done` runs on the main thread once it has stopped.
    virtual void stop(std::function<void()> done) = 0;
    // The source the host currently exposes; none while it exposes nothing.
    virtual std::shared_ptr<Presentable> presentable() const = 0;
};

} // namespace vantle
