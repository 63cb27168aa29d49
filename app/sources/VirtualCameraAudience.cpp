#include "app/sources/VirtualCameraAudience.h"

#include <atomic>

namespace vantle {

namespace {
// Not a SharedService: the camera thread asks the audience once a frame while the program
// output may replace it at any time, so the slot holds a share of the audience instead of
// a pointer that its owner keeps alive; and no audience means watched, not a stand-in.
std::atomic<std::shared_ptr<VirtualCameraAudience>>& slot()
{
    static std::atomic<std::shared_ptr<VirtualCameraAudience>> audience;
    return audience;
}
} // namespace

std::shared_ptr<VirtualCameraAudience> VirtualCameraAudience::current() { return slot().load(); }

void VirtualCameraAudience::setCurrent(std::shared_ptr<VirtualCameraAudience> audience) { slot().store(std::move(audience)); }

bool VirtualCameraAudience::isWatched()
{
    const auto audience = current();
    return !audience || audience->activeStreamsCount() >= 1;
}

} // namespace vantle
