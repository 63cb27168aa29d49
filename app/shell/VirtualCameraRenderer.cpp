/*
 * Keeps the presented item and the frame clock's two functions behind one mutex, so they can be
 * used from different threads. Callbacks and the signal run after the mutex is released, because
 * they may call back into this object and the mutex is not recursive.
 */
#include "app/shell/VirtualCameraRenderer.h"

#include "platform/core/Log.h"

namespace vantle {

VirtualCameraRenderer& VirtualCameraRenderer::shared()
{
    // Never deleted, so it stays valid while other static objects are destroyed at exit.
    static auto* instance = new VirtualCameraRenderer;
    return *instance;
}

std::shared_ptr<Presentable> VirtualCameraRenderer::presentedItem() const
{
    std::lock_guard lock(mutex_);
    return presentedItem_.lock();
}

void VirtualCameraRenderer::setPresentedItem(const std::shared_ptr<Presentable>& item)
{
    {
        std::lock_guard lock(mutex_);
        presentedItem_ = item;
    }
    emit presentedItemAssigned();
}

void VirtualCameraRenderer::installFrameClock(std::function<void()> start, std::function<void()> cancel)
{
    std::lock_guard lock(mutex_);
    startClock_ = std::move(start);
    cancelClock_ = std::move(cancel);
    // A clock put in place of another has not started yet.
    started_ = false;
}

void VirtualCameraRenderer::start()
{
    std::function<void()> startClock;
    {
        std::lock_guard lock(mutex_);
        // Once per clock: its timeline starts at its first tick.
        if (started_)
            return;
        // Stays false when no clock is installed, so a later `start()` can still start one.
        started_ = bool(startClock_);
        startClock = startClock_;
    }
    if (!startClock) {
        logLine(QStringLiteral("VirtualCameraRenderer (not built): start the frame clock"));
        return;
    }
    startClock();
}

// Leaves `started_` as it is: after a cancel, `start()` does nothing until a clock is installed
// again.
void VirtualCameraRenderer::cancelFrameTimer()
{
    std::function<void()> cancelClock;
    {
        std::lock_guard lock(mutex_);
        cancelClock = cancelClock_;
    }
    if (!cancelClock) {
        logLine(QStringLiteral("VirtualCameraRenderer (not built): stop the frame clock"));
        return;
    }
    cancelClock();
}

} // namespace vantle
