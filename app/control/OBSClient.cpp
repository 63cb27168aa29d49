#include "app/control/OBSClient.h"

#include "app/shell/ServiceSlot.h"
#include "platform/core/Log.h"

namespace vantle {

namespace {

class LoggingOBSClient final : public OBSClient {
public:
    void setCurrentProgramScene(const QString& sceneName) override
    {
        logLine(QStringLiteral("OBSClient (not connected): program scene ") + sceneName);
    }
};

ServiceSlot<OBSClient>& slot()
{
    static ServiceSlot<OBSClient> instance;
    return instance;
}

} // namespace

OBSClient& OBSClient::shared()
{
    static LoggingOBSClient standIn;
    return slot().get(standIn);
}

void OBSClient::install(OBSClient* client) { slot().install(client); }

} // namespace vantle
