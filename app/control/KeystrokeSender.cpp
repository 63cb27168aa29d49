#include "app/control/KeystrokeSender.h"

#include "app/control/PortalKeystrokeSender.h"
#include "app/control/X11KeystrokeSender.h"
#include "platform/core/Log.h"
#include "platform/input/InputSession.h"

namespace vantle {

namespace {

class LoggingKeystrokeSender final : public KeystrokeSender {
public:
    bool send(const QString& keystroke, const QString& bundleIdentifier) override
    {
        logLine(QStringLiteral("KeystrokeSender (not running): %1 to %2").arg(keystroke, bundleIdentifier));
        return false;
    }
};

} // namespace

std::unique_ptr<KeystrokeSender> KeystrokeSender::forSession()
{
    if (InputSession::current() == InputSession::Kind::wayland) return std::make_unique<PortalKeystrokeSender>();
    return std::make_unique<X11KeystrokeSender>();
}

template <>
std::unique_ptr<KeystrokeSender> SharedService<KeystrokeSender>::makeStandIn()
{
    return std::make_unique<LoggingKeystrokeSender>();
}

} // namespace vantle
