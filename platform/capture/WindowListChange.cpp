/*
 * Indexes both listings by window id, then walks the newer one for additions and renames and the
 * older one for removals, so each result keeps the order of the listing it came from.
 */
#include "platform/capture/WindowListChange.h"

#include <unordered_map>

namespace vantle {

namespace {
// The map points into the vector passed in, which must outlive it unchanged. If an id occurs
// twice, emplace keeps the first.
std::unordered_map<std::uint32_t, const WindowInfo*> byId(const std::vector<WindowInfo>& windows)
{
    std::unordered_map<std::uint32_t, const WindowInfo*> map;
    for (const WindowInfo& window : windows) map.emplace(window.windowId, &window);
    return map;
}

QString ownerName(const WindowInfo& window)
{
    return window.owningApplication ? window.owningApplication->name : QString();
}
} // namespace

WindowListChange WindowListChange::between(const std::vector<WindowInfo>& before, const std::vector<WindowInfo>& after)
{
    WindowListChange change;
    const auto old = byId(before);
    const auto now = byId(after);
    for (const WindowInfo& window : after) {
        const auto found = old.find(window.windowId);
        if (found == old.end()) change.added.push_back(window);
        else if (found->second->title != window.title || ownerName(*found->second) != ownerName(window))
            change.renamed.push_back(window);
    }
    for (const WindowInfo& window : before)
        if (!now.contains(window.windowId)) change.removed.push_back(window);
    return change;
}

} // namespace vantle
