#include "app/control/OBSClient.h"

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

} // namespace

template <>
std::unique_ptr<OBSClient> SharedService<OBSClient>::makeStandIn()
{
    return std::make_unique<LoggingOBSClient>();
}

} // namespace vantle
