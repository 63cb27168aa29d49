// Opens an outside destination for a menu item or a button, and when the desktop has
// nothing to open it with (no web browser, no mail program) says so in a message next to
// `parent`, with the address to copy, instead of doing nothing.
#pragma once

#include "app/shell/ExternalLink.h"

class QMessageBox;
class QWidget;

namespace vantle {

class ExternalLinkAlert {
public:
    // The message shown, or nullptr when the destination opened.
    static QMessageBox* open(ExternalLink::Kind kind, const QWidget* parent = nullptr);
};

} // namespace vantle
