// The symbol images the companion-link views name (a phone, a tablet, a check mark, a
// reset arrow, the companion apps' marks): the desktop icon theme's picture for each where
// the theme has one, else the one the program ships; a name it does not know gets its
// first letter drawn, so a button never goes blank.
#pragma once

#include <QIcon>
#include <QString>

namespace vantle {

class CompanionSymbol {
public:
    static QIcon icon(const QString& symbolName);
    // The icon theme names tried for a symbol, best first; empty for an unknown symbol.
    static QStringList themeNames(const QString& symbolName);
};

} // namespace vantle
