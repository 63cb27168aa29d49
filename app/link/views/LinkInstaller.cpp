#include "app/link/views/LinkInstaller.h"

#include "app/link/CompanionApprovals.h"

#include "app/link/BonjourDraftoraBrowser.h"
#include "app/link/DraftoraClientImpl.h"
#include "app/link/VeskoNetworkCamera.h"
#include "app/link/VeskoNetworkServer.h"
#include "app/link/VeskoServer.h"
#include "app/link/views/DrawingAppCommands.h"
#include "app/shell/AppState.h"
#include "app/shell/Settings.h"

#include <optional>

namespace vantle {

void LinkInstaller::install(VeskoNetworkServer& server)
{
    // A camera that names itself gets the control values stored for it.
    server.setStoredSettings([](const QString& cameraName) -> std::shared_ptr<VeskoSourceSettings> {
        const auto configuration = Settings::shared().configuration(SourceSelection::veskoCamera(cameraName));
        const std::optional<SourceSettings>& settings = configuration->settings.get();
        return settings ? settings->veskoSettings() : nullptr;
    });
    // A device's clock messages set the clock of the capture-camera frame statistics.
    server.setClockAligned([stats = &AppState::shared().captureCameraStats](VeskoNetworkCamera::Clock clock) {
        stats->setClock(std::move(clock));
    });
    VeskoServer::install(&server);
}

void LinkInstaller::uninstall() { VeskoServer::install(nullptr); }

std::unique_ptr<DraftoraClientImpl> LinkInstaller::installDrawingApp(DrawingAppCommands& commands)
{
    DraftoraClientImpl::Options drawingApp;
    drawingApp.browser = std::make_unique<BonjourDraftoraBrowser>();
    drawingApp.commands = &commands;
    // An app gets the program's picture, captions and a say only once the user let it in.
    drawingApp.approvals = &CompanionApprovals::shared();
    auto client = std::make_unique<DraftoraClientImpl>(std::move(drawingApp));
    DraftoraClient::install(client.get());
    return client;
}

void LinkInstaller::uninstallDrawingApp() { DraftoraClient::install(nullptr); }

} // namespace vantle
