// Whether DNS service discovery works on this machine, as the program's browsers and
// advertisers last found the Avahi daemon: while it cannot be reached no device finds
// the program and the program finds none, and the views that would wait for a device say
// so instead. Read on the main thread.
#pragma once

#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QString>

#include <optional>

namespace vantle {

class ServiceDiscoveryStatus : public ObservableObject {
    Q_OBJECT
public:
    explicit ServiceDiscoveryStatus(QObject* parent = nullptr) : ObservableObject(parent) {}

    // The one instance of the process, made on first use and never destroyed.
    static ServiceDiscoveryStatus& shared();

    // Why discovery cannot be used now, in words for the user ("the Avahi daemon is not
    // running"); nothing while it works or before anything tried it.
    Published<std::optional<QString>> unavailableReason{this, std::nullopt};

    // Stores `reason` when it differs from the one held; from any thread.
    void setUnavailable(std::optional<QString> reason);
    // The reason for an Avahi error number (an `AVAHI_ERR_*` value).
    static QString reasonForAvahiError(int error);
    // What the Avahi clients tell the shared instance: the daemon answers, or it fails
    // with `error`.
    static void reportWorking() { shared().setUnavailable(std::nullopt); }
    static void reportAvahiError(int error) { shared().setUnavailable(reasonForAvahiError(error)); }
};

} // namespace vantle
