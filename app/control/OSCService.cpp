#include "app/control/OSCService.h"

#include "platform/core/Log.h"

namespace vantle {

namespace {

class LoggingOSCService final : public OSCService {
public:
    LoggingOSCService() { startServer(); }
    void startServer() override { logLine(QStringLiteral("OSCService (not built): asked to start the OSC server")); }
};

} // namespace

template <>
std::unique_ptr<OSCService> SharedService<OSCService>::makeStandIn()
{
    return std::make_unique<LoggingOSCService>();
}

} // namespace vantle
