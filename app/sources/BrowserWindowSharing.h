// The desktop side of sharing a web page: which browser is the default, handing a page
// to it, and keeping this program's window in front meanwhile. The screen capture then
// captures the browser's first listed window once the user confirms it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWindow>

#include <functional>
#include <optional>

namespace vantle {

class BrowserWindowSharing {
public:
    using BrowserAnswer = std::function<void(std::optional<QString> identifier)>;
    // Hands `done` the default browser's desktop-entry id (e.g. "firefox-esr"), from
    // `xdg-settings get default-web-browser`; nothing when none is set, the tool is
    // missing or it gives no answer within `timeoutMs`. The tool runs beside the event
    // loop, never blocking it; its answer is kept for the rest of the process, so only the
    // first asks pay for it (and calls while it runs share that run). `done` is called on
    // the event loop, and not at all once `context` is gone.
    static void lookUpDefaultBrowser(QObject* context, BrowserAnswer done, int timeoutMs = 3000);
    // The id from `xdg-settings`' answer ("firefox-esr.desktop\n" -> "firefox-esr").
    static std::optional<QString> identifierFromAnswer(const QByteArray& answer);
    // Hands the page to the desktop's default browser; false, once the user has been told,
    // when nothing took it (DesktopOpener), or when it is no web page.
    static bool open(const QUrl& url);
    // Runs `work` (which brings another program to the front) and then asks the window
    // manager to give the focus back to this program's active window, which it returns
    // (null when none was active). The browser may still come to the front when its window
    // shows: X11 cannot open a page without activating its browser, so callers bring that
    // window back once more then.
    static QPointer<QWindow> keepOurWindowInFront(const std::function<void()>& work);
};

} // namespace vantle
