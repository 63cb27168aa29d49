#include "app/link/CrossDeviceCommandType.h"

namespace vantle {

QString rawValue(CrossDeviceCommandType command)
{
    switch (command) {
    case CrossDeviceCommandType::loadVideo: return QStringLiteral("loadVideo");
    }
    return {};
}

} // namespace vantle
