/*
 * Keeps one process-wide frame limit in a relaxed atomic and stores a new value before signalling
 * it, so a directly connected slot that calls AEGetMaxFramesPerSlice already gets the new limit.
 */
#include "app/audio/engine/AEMaxFramesPerSliceNotifier.h"

#include <atomic>

namespace vantle {

namespace {
std::atomic<std::uint32_t> maxFramesPerSlice{4096};
}

std::uint32_t AEGetMaxFramesPerSlice()
{
    return maxFramesPerSlice.load(std::memory_order_relaxed);
}

void AEUpdateMaxFramesPerSlice(std::uint32_t frames)
{
    maxFramesPerSlice.store(frames, std::memory_order_relaxed);
    emit AEMaxFramesPerSliceNotifier::shared()->AEDidChangeMaxFramesPerSliceNotification(frames);
}

AEMaxFramesPerSliceNotifier* AEMaxFramesPerSliceNotifier::shared()
{
    // Never destroyed: notifications may still be posted while the process exits.
    static auto* notifier = new AEMaxFramesPerSliceNotifier;
    return notifier;
}

} // namespace vantle
