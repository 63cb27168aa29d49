// Icons named by the symbol names the views and the companion apps use ("display",
// "checkmark", "macwindow", ...), found in the desktop's icon theme under the matching
// freedesktop name, else among the pictures the program ships (a Qt resource, searched
// by every icon-theme look-up of the process once the theme has none). Unknown names are
// looked up as they are; a null icon means neither the theme nor the program has one.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace vantle {

class SystemSymbol {
public:
    static QIcon icon(const QString& symbolName);
    // The icon-theme names tried for a symbol, best first.
    static QStringList themeNames(const QString& symbolName);
    // The symbol drawn in one colour, as text of that colour around it is: a `size` point
    // square at `scale` device pixels per point; null when there is no icon.
    static QPixmap tinted(const QString& symbolName, int size, const QColor& colour, qreal scale = 1.0);
    // The symbols with a picture of their own (variants such as ".fill" share theirs).
    static QStringList knownSymbols();
    // The resource folder of the shipped pictures, one "<icon-theme name>.svg" each.
    static QString shippedIconsPath();
};

} // namespace vantle
