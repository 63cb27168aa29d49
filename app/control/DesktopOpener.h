// Hands addresses to the desktop, which opens each in the program it has for it: web pages,
// mail, folders, other programs' URLs (QDesktopServices: xdg-open, or the OpenURI portal in
// a sandbox). Where nothing could take one (no xdg-open, from the Debian package xdg-utils,
// and no browser of the few Qt knows by name), the user is told so, through the presenter
// the application installs at launch, instead of the click doing nothing. Main thread.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace vantle {

class DesktopOpener {
public:
    // False, once the failure has been logged and presented, when nothing took `url`.
    static bool open(const QUrl& url);
    // What the user is told when nothing took `url` (shown as plain text): for a web page
    // and for mail, what to do instead, with the address to copy.
    static QString failureMessage(const QUrl& url);

    // What hands an address to the desktop (QDesktopServices::openUrl unless set; an
    // empty one restores that). For tests.
    using Opener = std::function<bool(const QUrl&)>;
    static void setOpener(Opener opener);

    // Until one is installed, or after an empty one, a failure is only logged.
    using FailurePresenter = std::function<void(const QString& message)>;
    static void setFailurePresenter(FailurePresenter presenter);
};

} // namespace vantle
