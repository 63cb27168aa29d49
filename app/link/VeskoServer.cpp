#include "app/link/VeskoServer.h"

#include "app/shell/ServiceSlot.h"

namespace vantle {

namespace {

class NoVeskoServer final : public VeskoServer {
public:
    std::vector<std::shared_ptr<VeskoCamera>> cameras() const override { return {}; }
};

ServiceSlot<VeskoServer>& slot()
{
    static ServiceSlot<VeskoServer> instance;
    return instance;
}

} // namespace

std::shared_ptr<VeskoCamera> VeskoServer::camera(const QString& name) const
{
    for (const auto& camera : cameras())
        if (camera && camera->name() == name) return camera;
    return nullptr;
}

void VeskoServer::sendTeleprompterText(const QString& caption)
{
    for (const auto& camera : cameras())
        if (camera) camera->sendTeleprompterText(caption);
}

VeskoServer& VeskoServer::shared()
{
    static NoVeskoServer standIn;
    return slot().get(standIn);
}

void VeskoServer::install(VeskoServer* server) { slot().install(server); }

} // namespace vantle
