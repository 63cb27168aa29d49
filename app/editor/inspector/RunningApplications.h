// The applications running on the desktop, as the keystroke trigger editors offer them:
// each one that owns a top-level window of the X11 session, once, in the order of its
// first window in the window manager's list, named by its desktop-entry id (the bundle
// identifier keystroke triggers store). Applications without a window in that list are
// background agents: they run but are offered to no one. The list is read anew at every
// call, never cached. Tests put a list of their own in its place. Main thread.
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vantle {

class RunningApplications {
public:
    enum class ActivationPolicy { regular, accessory };

    struct Application {
        QString bundleIdentifier;
        std::optional<QString> localizedName;
        ActivationPolicy activationPolicy = ActivationPolicy::regular;
    };

    static std::vector<Application> current();
    // The first running application with that bundle identifier, whatever its policy.
    static std::optional<Application> find(const QString& bundleIdentifier);

    // What current() returns from now on; an empty source restores the desktop's list.
    using Source = std::function<std::vector<Application>()>;
    static void setSource(Source source);
};

} // namespace vantle
