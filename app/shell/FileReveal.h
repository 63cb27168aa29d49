// Shows a file in the desktop's file manager, selected: through the file manager's D-Bus
// interface (org.freedesktop.FileManager1.ShowItems), else by opening the folder that
// holds it. Main thread.
#pragma once

#include <QDBusConnection>
#include <QUrl>

namespace vantle {

class FileReveal {
public:
    // Returns at once. A file manager that is slow to answer, or never does, must not hold
    // the program up: the folder is opened instead once the call fails or has had no answer
    // for 3 s (the user is told when nothing opens that either, see DesktopOpener). `bus`
    // is the session bus unless a test gives its own.
    static void reveal(const QUrl& file, const QDBusConnection& bus = QDBusConnection::sessionBus());
};

} // namespace vantle
