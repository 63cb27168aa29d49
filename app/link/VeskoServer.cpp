#include "app/link/VeskoServer.h"


namespace vantle {

namespace {

class NoVeskoServer final : public VeskoServer {
public:
    std::vector<std::shared_ptr<VeskoCamera>> cameras() const override { return {}; }
};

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

template <>
std::unique_ptr<VeskoServer> SharedService<VeskoServer>::makeStandIn()
{
    return std::make_unique<NoVeskoServer>();
}

} // namespace vantle
