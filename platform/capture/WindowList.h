// The top-level windows that could be captured, in the window manager's client-list
// order (_NET_CLIENT_LIST). Without a window manager that keeps that list (a bare X
// server, as in tests), the mapped children of the root that carry a title stand in for
// it, in stacking order. Docks and desktop windows are never listed; only windows that
// are mapped (on screen) are.
#pragma once

#include "platform/capture/WindowInfo.h"

#include <QString>

#include <optional>
#include <vector>

namespace vantle {

class XcbConnection;

class WindowList {
public:
    // Nothing (and the reason in `error`) when the X server cannot be asked.
    static std::optional<std::vector<WindowInfo>> current(QString* error = nullptr);
    static std::vector<WindowInfo> current(XcbConnection& connection);
    // One window, mapped or not; nothing when it does not exist.
    static std::optional<WindowInfo> describe(XcbConnection& connection, std::uint32_t windowId);
};

} // namespace vantle
