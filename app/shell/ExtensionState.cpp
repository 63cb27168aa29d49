#include "app/shell/ExtensionState.h"

#include "app/shell/ServiceSlot.h"
#include "platform/core/Log.h"

namespace vantle {

class ExtensionStateStandIn final : public ExtensionState {
public:
    ExtensionStateStandIn() = default;
};

namespace {

ServiceSlot<ExtensionState>& slot()
{
    static ServiceSlot<ExtensionState> instance;
    return instance;
}

} // namespace

void ExtensionState::install()
{
    logLine(QStringLiteral("ExtensionState (not running): install ") + QString::fromLatin1(kExtensionIdentifier));
}

void ExtensionState::uninstall()
{
    logLine(QStringLiteral("ExtensionState (not running): uninstall ") + QString::fromLatin1(kExtensionIdentifier));
}

ExtensionState& ExtensionState::shared()
{
    // Made on the first use and kept until the process exits.
    static auto* standIn = new ExtensionStateStandIn;
    return slot().get(*standIn);
}

void ExtensionState::install(ExtensionState* state)
{
    slot().install(state);
}

} // namespace vantle
