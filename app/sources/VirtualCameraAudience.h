// How many watch the program picture, as the program output counts them: the readers of
// its virtual camera and its own program windows and previews, the same count the frame
// clock renders for. Camera capture asks once per frame, from its camera thread, so an
// audience answers from any thread without blocking. While no virtual camera is known the
// picture counts as watched.
#pragma once

#include <memory>

namespace vantle {

class VirtualCameraAudience {
public:
    virtual ~VirtualCameraAudience() = default;
    virtual int activeStreamsCount() const = 0;

    // The audience of the virtual camera found last; nullptr while there is none.
    static std::shared_ptr<VirtualCameraAudience> current();
    static void setCurrent(std::shared_ptr<VirtualCameraAudience> audience);
    // True while no audience is known, or while it counts at least one stream.
    static bool isWatched();
};

} // namespace vantle
