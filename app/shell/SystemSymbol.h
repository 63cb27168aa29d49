// Icons named by the symbol names the views and the companion apps use ("display",
// "checkmark", "macwindow", ...), found in the desktop's icon theme under the matching
// freedesktop name. Unknown names are looked up as they are; a null icon means the
// theme has none.
#pragma once

#include <QIcon>
#include <QString>

namespace vantle {

class SystemSymbol {
public:
    static QIcon icon(const QString& symbolName);
    // The icon-theme names tried for a symbol, best first.
    static QStringList themeNames(const QString& symbolName);
};

} // namespace vantle
