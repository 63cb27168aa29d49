// The symbol images the companion-link views name (a phone, a tablet, a check mark, a
// reset arrow): the desktop icon theme's picture for each where the theme has one, else a
// simple picture of our own, so a button never goes blank.
#pragma once

#include <QIcon>
#include <QString>

namespace vantle {

class SymbolImage {
public:
    static QIcon icon(const QString& symbolName);
    // The icon theme names tried for a symbol, best first; empty for an unknown symbol.
    static QStringList themeNames(const QString& symbolName);
};

} // namespace vantle
