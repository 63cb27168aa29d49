// The icon shown for a capture source name (the name a card shares or a diagnostics row
// lists): a display symbol for "W x H" display names, the owning application's icon for
// "Application: Window title" names and for application names. Windows are looked at
// before applications, so a name that is both gives the window's answer.
#pragma once

#include "app/shell/ShareableWindow.h"

#include <QSize>
#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace vantle {

class ScreenCaptureState;

class CaptureSourceIcon {
public:
    struct Match {
        enum class Kind { display, application, none };
        Kind kind = Kind::none;
        std::optional<QString> bundleIdentifier;   // of the application, for its icon
        friend bool operator==(const Match&, const Match&) = default;
    };

    // First match wins: displays (named by their size), windows, applications.
    static Match match(const QString& sourceName, const std::vector<QSize>& displays,
                       const std::vector<ShareableWindow>& windows,
                       const std::vector<ShareableWindow::Application>& applications);

    // A display's name in this lookup: "1920 x 1080".
    static QString displayName(const QSize& size);
    // A window's: the owning application's name (empty without one), ": " and the title.
    static QString windowName(const ShareableWindow& window);

    // The view for the match: the "display" symbol, the application's icon, or an empty
    // view. Owned by the caller.
    static QWidget* iconView(const Match& match, int size = 16);
    // The view for a name against the capture state's lists as they are now.
    static QWidget* iconView(const ScreenCaptureState& state, const QString& sourceName, int size = 16);
};

} // namespace vantle
