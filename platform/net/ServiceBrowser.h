// Finds the instances of one service type on the local network (DNS service discovery
// through the Avahi daemon) and resolves each to an address and port. Without a
// reachable daemon it says so once in the log and finds nothing; the rest of the
// application carries on. Lives on the thread whose event loop runs it (the main one).
#pragma once

#include "platform/net/ServiceEndpoint.h"

#include <QObject>
#include <QString>

#include <memory>

namespace vantle {

class ServiceBrowser : public QObject {
    Q_OBJECT
public:
    explicit ServiceBrowser(QString serviceType, QObject* parent = nullptr);
    ~ServiceBrowser() override;

    const QString& serviceType() const { return serviceType_; }

    // Starts browsing. Returns false, having logged why, when the discovery service
    // cannot be used at all; a daemon that is merely not running yet is waited for.
    bool start();
    bool isStarted() const;

signals:
    // An instance was found and resolved; emitted again when it resolves anew (another
    // interface, a changed address).
    void serviceResolved(const vantle::ServiceEndpoint& endpoint);
    // The last announcement of the instance `name` went away.
    void serviceRemoved(const QString& name);

private:
    struct Private;
    QString serviceType_;
    std::unique_ptr<Private> d_;
};

} // namespace vantle
