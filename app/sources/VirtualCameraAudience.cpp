#include "app/sources/VirtualCameraAudience.h"

#include <atomic>

namespace vantle {

namespace {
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
