// One resolved network service found by DNS service discovery: its instance name and
// type, and the address and port it answers on.
#pragma once

#include <QHostAddress>
#include <QString>

namespace vantle {

struct ServiceEndpoint {
    QString name;       // the instance name the service advertises
    QString type;       // e.g. "_ecammliveremote._tcp"
    QString domain;     // e.g. "local"
    QString hostName;   // e.g. "studio-mac.local"
    QHostAddress address;
    quint16 port = 0;
    int interfaceIndex = -1;
};

// Whether two endpoints are one service: the same name, host, address and port (the
// interface it was found on aside).
inline bool sameService(const ServiceEndpoint& a, const ServiceEndpoint& b)
{
    return a.name == b.name && a.hostName == b.hostName && a.address == b.address && a.port == b.port;
}

} // namespace vantle
