#include "app/control/OSCService.h"

#include "app/shell/ServiceSlot.h"
#include "platform/core/Log.h"

namespace vantle {

namespace {

class LoggingOSCService final : public OSCService {
public:
    LoggingOSCService() { logLine(QStringLiteral("OSCService (not built): asked to start the OSC server")); }
};

ServiceSlot<OSCService>& slot()
{
    static ServiceSlot<OSCService> instance;
    return instance;
}

} // namespace

OSCService& OSCService::shared()
{
    static auto* standIn = new LoggingOSCService;
    return slot().get(*standIn);
}

void OSCService::install(OSCService* service) { slot().install(service); }

} // namespace vantle
