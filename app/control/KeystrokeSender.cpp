#include "app/control/KeystrokeSender.h"

#include "platform/core/Log.h"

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

template <>
std::unique_ptr<KeystrokeSender> SharedService<KeystrokeSender>::makeStandIn()
{
    return std::make_unique<LoggingKeystrokeSender>();
}

} // namespace vantle
