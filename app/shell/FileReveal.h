// Shows a file in the desktop's file manager, selected: through the file manager's D-Bus
// interface (org.freedesktop.FileManager1.ShowItems), else by opening the folder that
// holds it. Main thread.
#pragma once

#include <QUrl>

namespace vantle {

class FileReveal {
public:
    // False when neither way could be started.
    static bool reveal(const QUrl& file);
};

} // namespace vantle
