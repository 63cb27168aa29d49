#include "platform/net/ServiceDiscoveryStatus.h"
#include "platform/core/MainThreadObject.h"

#include <avahi-common/error.h>


namespace vantle {

ServiceDiscoveryStatus& ServiceDiscoveryStatus::shared()
{
    static ServiceDiscoveryStatus* const instance = keptOnMainThread(new ServiceDiscoveryStatus);
    return *instance;
}

void ServiceDiscoveryStatus::setUnavailable(std::optional<QString> reason)
{
    // Browsers and advertisers may run on another thread's event loop: the value is stored
    // on this object's own.
    QMetaObject::invokeMethod(this, [this, reason = std::move(reason)] {
        if (reason != unavailableReason.get()) unavailableReason = reason;
    });
}

QString ServiceDiscoveryStatus::reasonForAvahiError(int error)
{
    if (error == AVAHI_ERR_NO_DAEMON) return QStringLiteral("the Avahi daemon is not running");
    return QStringLiteral("Avahi reports: ") + QString::fromUtf8(avahi_strerror(error));
}

} // namespace vantle
