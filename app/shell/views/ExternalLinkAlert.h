// Opens an outside destination for a menu item or a button. When the desktop has nothing
// to open it with (no web browser, no mail program) DesktopOpener says so, with the
// address to copy; when the destination has no address, a message next to `parent` says
// that instead of the click doing nothing.
#pragma once

#include "app/shell/ExternalLink.h"

class QMessageBox;
class QWidget;

namespace vantle {

class ExternalLinkAlert {
public:
    // The message about a missing address, or nullptr otherwise.
    static QMessageBox* open(ExternalLink::Kind kind, const QWidget* parent = nullptr);
};

} // namespace vantle
