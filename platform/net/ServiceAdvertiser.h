// Announces one service on the local network (DNS service discovery) so that peers find
// the port it listens on. Behind this interface so that tests hand peers the port
// directly instead.
#pragma once

#include <QObject>
#include <QString>

namespace vantle {

class ServiceAdvertiser : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ServiceAdvertiser() override = default;

    // Starts announcing `type` (e.g. "_myservice._tcp") on `port` under the machine's name,
    // over IPv4, without TXT records. Returns false, having logged why, when discovery
    // cannot be used at all; a daemon not yet running is waited for.
    virtual bool advertise(const QString& type, quint16 port) = 0;
    virtual void stop() = 0;
    // The name the service goes by now (empty until registered; renamed on collision).
    virtual QString name() const = 0;

signals:
    void registered(const QString& name);
    void failed(const QString& error);
};

} // namespace vantle
