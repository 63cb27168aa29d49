// The process-wide listener for companion webcam-app devices: the cameras connected now.
// The companion link installs itself as the shared instance when it starts; until then a
// stand-in knows no cameras.
#pragma once

#include "app/link/VeskoCamera.h"
#include "platform/core/SharedService.h"

#include <QString>

#include <memory>
#include <vector>

namespace vantle {

class VeskoServer : public SharedService<VeskoServer> {
public:
    virtual ~VeskoServer() = default;

    // In connection order.
    virtual std::vector<std::shared_ptr<VeskoCamera>> cameras() const = 0;
    // The first connected camera of that name; nullptr when none is.
    std::shared_ptr<VeskoCamera> camera(const QString& name) const;
    // Sends the teleprompter caption to every connected camera, in connection order.
    virtual void sendTeleprompterText(const QString& caption);
};

template <>
std::unique_ptr<VeskoServer> SharedService<VeskoServer>::makeStandIn();

} // namespace vantle
