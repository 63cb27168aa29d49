// What the shell asks of the OBS Studio client. Production software control installs
// the connected client as the shared instance; until then a stand-in logs each request.
// Without a connection to OBS a request goes nowhere.
#pragma once

#include "platform/core/SharedService.h"

#include <QString>

namespace vantle {

class OBSClient : public SharedService<OBSClient> {
public:
    virtual ~OBSClient() = default;

    // Switches OBS's program output to the scene of that name.
    virtual void setCurrentProgramScene(const QString& sceneName) = 0;
    // Connects anew with the port and password as stored now; the settings window asks
    // for it after the password changed (keyring writes are not announced).
    virtual void connect() {}
};

template <>
std::unique_ptr<OBSClient> SharedService<OBSClient>::makeStandIn();

} // namespace vantle
