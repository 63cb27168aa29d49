/*
 * Supplies the behaviour in force until an installer is put in: both requests write a log line and
 * leave status, progress and errorMessage untouched.
 */
#include "app/shell/ExtensionState.h"

#include "platform/core/Log.h"

namespace vantle {

// The base constructor is protected, so make_unique needs this subclass with a public one.
class ExtensionStateStandIn final : public ExtensionState {
public:
    ExtensionStateStandIn() = default;
};

void ExtensionState::install()
{
    logLine(QStringLiteral("ExtensionState (not running): install ") + QString::fromLatin1(kExtensionIdentifier));
}

void ExtensionState::uninstall()
{
    logLine(QStringLiteral("ExtensionState (not running): uninstall ") + QString::fromLatin1(kExtensionIdentifier));
}

template <>
std::unique_ptr<ExtensionState> SharedService<ExtensionState>::makeStandIn()
{
    return std::make_unique<ExtensionStateStandIn>();
}

} // namespace vantle
