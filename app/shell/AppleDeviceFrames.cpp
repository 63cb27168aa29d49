#include "app/shell/AppleDeviceFrames.h"

#include "app/shell/ServiceSlot.h"
#include "platform/core/Log.h"

namespace vantle {

namespace {

class LoggingAppleDeviceFrames final : public AppleDeviceFrames {
public:
    void loadRemoteFramesIfNeeded() override
    {
        logLine(QStringLiteral("AppleDeviceFrames (not built): load remote frames if needed"));
    }
};

ServiceSlot<AppleDeviceFrames>& slot()
{
    static ServiceSlot<AppleDeviceFrames> instance;
    return instance;
}

} // namespace

AppleDeviceFrames& AppleDeviceFrames::shared()
{
    static LoggingAppleDeviceFrames standIn;
    return slot().get(standIn);
}

void AppleDeviceFrames::install(AppleDeviceFrames* frames) { slot().install(frames); }

} // namespace vantle
