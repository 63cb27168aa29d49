// The displays of the X screen, primary first as RandR reports them. Where the server
// knows no monitors (no RandR 1.5), the whole screen counts as one display.
#pragma once

#include "platform/capture/DisplayInfo.h"

#include <QString>

#include <optional>
#include <vector>

namespace vantle {

class XcbConnection;

class DisplayList {
public:
    // Nothing (and the reason in `error`) when the X server cannot be asked.
    static std::optional<std::vector<DisplayInfo>> current(QString* error = nullptr);
    static std::vector<DisplayInfo> current(XcbConnection& connection);
};

} // namespace vantle
