// How many client streams read the program's own virtual camera, as the program output
// learns it from the camera helper. Camera capture asks once per frame, from its camera
// thread, so an audience answers from any thread without blocking. While no virtual
// camera is known the picture counts as watched: the program window and previews still
// get frames.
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
