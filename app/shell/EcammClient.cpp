#include "app/shell/EcammClient.h"

#include "app/shell/LaunchOptions.h"
#include "platform/core/Log.h"

namespace vantle {

EcammClient& EcammClient::shared()
{
    static auto* instance = new EcammClient;
    return *instance;
}

EcammClient::EcammClient()
{
    if (LaunchOptions::current().servicesEnabled) startDiscovery();
}

void EcammClient::startDiscovery()
{
    discovering_ = true;
    logLine(QStringLiteral("EcammClient: discovery of the remote service requested"));
}

} // namespace vantle
