// The process-wide client of the Ecamm Live remote service. Making it starts the search
// for the service on the local network, unless this process runs without services.
// Production software control fills in the protocol.
#pragma once

#include <QObject>

namespace vantle {

class EcammClient : public QObject {
    Q_OBJECT
public:
    static EcammClient& shared();

    bool isDiscovering() const { return discovering_; }

private:
    EcammClient();
    void startDiscovery();

    bool discovering_ = false;
};

} // namespace vantle
