// One window that screen capture can share, as the window list reports it: its title
// and the application that owns it (absent when the owner is unknown).
#pragma once

#include <QString>

#include <optional>

namespace vantle {

struct ShareableWindow {
    struct Application {
        QString name;
        QString bundleIdentifier;   // the desktop-entry id, e.g. org.mozilla.firefox
        friend bool operator==(const Application&, const Application&) = default;
    };

    quint64 windowId = 0;
    QString title;
    std::optional<Application> owningApplication;

    friend bool operator==(const ShareableWindow&, const ShareableWindow&) = default;
};

} // namespace vantle
