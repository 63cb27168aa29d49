#include "app/control/KeystrokeSender.h"

#include "app/shell/ServiceSlot.h"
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

ServiceSlot<KeystrokeSender>& slot()
{
    static ServiceSlot<KeystrokeSender> instance;
    return instance;
}

} // namespace

KeystrokeSender& KeystrokeSender::shared()
{
    static LoggingKeystrokeSender standIn;
    return slot().get(standIn);
}

void KeystrokeSender::install(KeystrokeSender* sender) { slot().install(sender); }

} // namespace vantle
