#include "app/shell/VirtualCameraRenderer.h"

#include "platform/core/Log.h"

namespace vantle {

VirtualCameraRenderer& VirtualCameraRenderer::shared()
{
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

void VirtualCameraRenderer::start() { logLine(QStringLiteral("VirtualCameraRenderer (not built): start the frame clock")); }

void VirtualCameraRenderer::cancelFrameTimer()
{
    logLine(QStringLiteral("VirtualCameraRenderer (not built): stop the frame clock"));
}

} // namespace vantle
