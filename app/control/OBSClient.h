// What the shell asks of the OBS Studio client. Production software control installs
// the connected client as the shared instance; until then a stand-in logs each request.
// Without a connection to OBS a request goes nowhere.
#pragma once

#include <QString>

namespace vantle {

class OBSClient {
public:
    virtual ~OBSClient() = default;

    // Switches OBS's program output to the scene of that name.
    virtual void setCurrentProgramScene(const QString& sceneName) = 0;

    static OBSClient& shared();
    static void install(OBSClient* client);
};

} // namespace vantle
