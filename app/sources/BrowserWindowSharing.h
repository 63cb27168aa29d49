// The desktop side of sharing a web page: which browser is the default, handing a page
// to it, and keeping this program's window in front meanwhile. The screen capture then
// captures the browser's first listed window once the user confirms it.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace vantle {

class BrowserWindowSharing {
public:
    // The default browser's desktop-entry id (e.g. "firefox-esr"), from
    // `xdg-settings get default-web-browser`; nothing when none is set or the tool is
    // missing.
    static std::optional<QString> defaultBrowserIdentifier();
    // The id from `xdg-settings`' answer ("firefox-esr.desktop\n" -> "firefox-esr").
    static std::optional<QString> identifierFromAnswer(const QByteArray& answer);
    // Hands the page to the desktop's default browser (not reported when that fails).
    static void open(const QUrl& url);
    // Runs `work` (which brings another program to the front) and then asks the window
    // manager to give the focus back to this program's active window. The browser may
    // still come to the front: X11 cannot open a page without activating its browser.
    static void keepOurWindowInFront(const std::function<void()>& work);
};

} // namespace vantle
