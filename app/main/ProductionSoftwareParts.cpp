/*
 * Builds the two clients with callables that read the shared settings, owns them, and installs
 * plain pointers to them for the rest of the program until destruction.
 */
#include "app/main/ProductionSoftwareParts.h"

#include "app/control/MimoLiveRestClient.h"
#include "app/control/OBSWebSocketClient.h"
#include "app/shell/IsRunningForPreviews.h"
#include "app/shell/LaunchOptions.h"
#include "app/shell/Settings.h"
#include "platform/core/Defaults.h"

namespace vantle {

ProductionSoftwareParts::ProductionSoftwareParts()
{
    // The settings are read at each use, so an edit applies to the next connection or request.
    OBSWebSocketClient::Settings obs;
    obs.port = [] { return Settings::shared().obsPort.get(); };
    // The password arrives through a callback instead of a return value, unlike the port.
    obs.password = [](std::function<void(QString)> done) { Settings::shared().obsPassword.get(std::move(done)); };
    const bool connect = LaunchOptions::current().servicesEnabled && !isRunningForPreviews();
    obs_ = std::make_unique<OBSWebSocketClient>(std::move(obs), &Defaults::standard(), connect);
    OBSClient::install(obs_.get());

    MimoLiveRestClient::Settings mimoLive;
    mimoLive.host = [] { return Settings::shared().mimoLiveHost.get(); };
    mimoLive.port = [] { return Settings::shared().mimoLivePort.get(); };
    // Either stored value is enough: a stored port with no stored host counts as configured.
    mimoLive.configured = [] { return Settings::shared().mimoLiveHost.isStored() || Settings::shared().mimoLivePort.isStored(); };
    mimoLive_ = std::make_unique<MimoLiveRestClient>(std::move(mimoLive));
    MimoLiveClient::install(mimoLive_.get());
}

ProductionSoftwareParts::~ProductionSoftwareParts()
{
    // This body runs before the members are destroyed, so the installed pointers are cleared while
    // both clients still exist.
    MimoLiveClient::install(nullptr);
    OBSClient::install(nullptr);
}

} // namespace vantle
