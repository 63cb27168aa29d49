#include "app/shell/AppleDeviceFrames.h"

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

} // namespace

template <>
std::unique_ptr<AppleDeviceFrames> SharedService<AppleDeviceFrames>::makeStandIn()
{
    return std::make_unique<LoggingAppleDeviceFrames>();
}

} // namespace vantle
