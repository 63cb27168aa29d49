// What differs between two listings of windows, told by window id and title (a count
// would miss a window that closed while another opened, and every rename).
#pragma once

#include "platform/capture/WindowInfo.h"

#include <vector>

namespace vantle {

struct WindowListChange {
    std::vector<WindowInfo> added;
    std::vector<WindowInfo> removed;
    std::vector<WindowInfo> renamed;   // as newly listed; the owner's name counts as part of the name

    bool isEmpty() const { return added.empty() && removed.empty() && renamed.empty(); }

    static WindowListChange between(const std::vector<WindowInfo>& before, const std::vector<WindowInfo>& after);
};

} // namespace vantle
