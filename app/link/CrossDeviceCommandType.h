// Commands of the companion drawing app that are not drawing controls.
#pragma once

#include <QString>

namespace vantle {

enum class CrossDeviceCommandType {
    loadVideo,   // loads the video named by the first string argument
};

QString rawValue(CrossDeviceCommandType command);   // "loadVideo"

} // namespace vantle
