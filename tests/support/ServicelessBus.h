// A session bus of the test's own with no services to activate: only what the test itself
// puts on it answers there, so a desktop service installed on the machine (the desktop's
// real portal, say) can never take a name the test's stand-in needs, and tests running in
// parallel never meet. Stopped when it goes.
#pragma once

#include "tests/support/Prerequisites.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace vantle::test {

class ServicelessBus {
public:
    ServicelessBus() = default;
    ~ServicelessBus();
    ServicelessBus(const ServicelessBus&) = delete;
    ServicelessBus& operator=(const ServicelessBus&) = delete;

    // Ready once the bus takes connections.
    Readiness start();
    // Its address, once started.
    const QString& address() const { return address_; }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
};

} // namespace vantle::test
