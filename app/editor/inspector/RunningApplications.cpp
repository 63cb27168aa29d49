/*
 * Reports the running applications, either from an installed replacement source or by reducing the
 * desktop's window list to one entry per owner. Both queries go through current(), which asks the
 * installed source first, so find() searches exactly the list that current() would give.
 */
#include "app/editor/inspector/RunningApplications.h"

#include "platform/capture/WindowList.h"

#include <QSet>

#include <utility>

namespace vantle {

namespace {

RunningApplications::Source& installedSource()
{
    static RunningApplications::Source source;
    return source;
}

std::vector<RunningApplications::Application> desktopApplications()
{
    std::vector<RunningApplications::Application> applications;
    // Without an X server (a pure Wayland session, a headless run) nothing is known to run.
    const auto windows = WindowList::current();
    if (!windows) return applications;
    QSet<QString> seen;
    for (const WindowInfo& window : *windows) {
        if (!window.owningApplication || window.owningApplication->bundleIdentifier.isEmpty()) continue;
        const WindowInfo::Application& owner = *window.owningApplication;
        // Several windows of one owner give one entry at the place of the first: windows of A, B,
        // A list A, then B.
        if (seen.contains(owner.bundleIdentifier)) continue;
        seen.insert(owner.bundleIdentifier);
        applications.push_back({owner.bundleIdentifier,
                                owner.name.isEmpty() ? std::nullopt : std::optional<QString>(owner.name),
                                RunningApplications::ActivationPolicy::regular});
    }
    return applications;
}

} // namespace

std::vector<RunningApplications::Application> RunningApplications::current()
{
    if (const Source& source = installedSource()) return source();
    return desktopApplications();
}

std::optional<RunningApplications::Application> RunningApplications::find(const QString& bundleIdentifier)
{
    // The list is a temporary that lives until the loop ends, so the match can be moved out of it
    // instead of copied.
    for (Application& application : current())
        if (application.bundleIdentifier == bundleIdentifier) return std::move(application);
    return std::nullopt;
}

void RunningApplications::setSource(Source source) { installedSource() = std::move(source); }

} // namespace vantle
