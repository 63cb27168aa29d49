// One top-level window as the capture lists it: its X id, its title, the application
// that owns it and its place on the X screen.
#pragma once

#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>

namespace vantle {

struct WindowInfo {
    struct Application {
        QString name;
        // The desktop-entry id (e.g. org.mozilla.firefox) when one matches the window's
        // class; otherwise the class itself.
        QString bundleIdentifier;
        std::int64_t processId = 0;   // 0 when the window does not say
        friend bool operator==(const Application&, const Application&) = default;
    };

    std::uint32_t windowId = 0;
    std::optional<QString> title;   // nothing when the window carries no name at all
    std::optional<Application> owningApplication;
    QRect frame;                    // on the X screen

    friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

} // namespace vantle
