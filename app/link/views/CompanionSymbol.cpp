/*
 * Finds an icon for a symbol name: the first of its theme names that the icon theme has, else a
 * glyph painted on a small pixmap. Both public methods look the name up in one fixed table.
 */
#include "app/link/views/CompanionSymbol.h"

#include <QPainter>
#include <QPixmap>

#include <map>

namespace vantle {

namespace {

struct Symbol {
    QStringList themeNames;
    QString fallbackGlyph;   // drawn when the theme has none of them
};

// The table is built on the first call and then shared; nothing changes it afterwards.
const std::map<QString, Symbol>& symbols()
{
    static const std::map<QString, Symbol> table{
        {QStringLiteral("iphone.landscape"), {{QStringLiteral("phone-symbolic"), QStringLiteral("phone")}, QStringLiteral("▭")}},
        {QStringLiteral("ipad.gen2.landscape"),
         {{QStringLiteral("tablet-symbolic"), QStringLiteral("tablet"), QStringLiteral("computer-apple-ipad")}, QStringLiteral("▬")}},
        {QStringLiteral("checkmark.circle.fill"),
         {{QStringLiteral("emblem-ok-symbolic"), QStringLiteral("emblem-default"), QStringLiteral("emblem-ok")}, QStringLiteral("✓")}},
        {QStringLiteral("arrow.counterclockwise"),
         {{QStringLiteral("edit-undo-symbolic"), QStringLiteral("edit-undo"), QStringLiteral("view-refresh")}, QStringLiteral("↺")}},
        // The companion apps' own marks, shipped with the program.
        {QStringLiteral("vesko-icon"), {{QStringLiteral("vesko-icon")}, QStringLiteral("V")}},
        {QStringLiteral("draftora-icon"), {{QStringLiteral("draftora-icon")}, QStringLiteral("D")}},
    };
    return table;
}

// Paints the text centred in grey on a transparent 32 x 32 square, with letters 24 pixels high.
QIcon drawn(const QString& glyph)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(24);
    painter.setFont(font);
    painter.setPen(Qt::gray);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

} // namespace

QStringList CompanionSymbol::themeNames(const QString& symbolName)
{
    const auto found = symbols().find(symbolName);
    return found == symbols().end() ? QStringList{} : found->second.themeNames;
}

QIcon CompanionSymbol::icon(const QString& symbolName)
{
    const auto found = symbols().find(symbolName);
    // An unknown name is drawn as its first letter in upper case: "star" gives "S".
    if (found == symbols().end()) return drawn(symbolName.left(1).toUpper());
    // The order in the table decides. "iphone.landscape" tries "phone-symbolic", then "phone", and
    // only then is its glyph drawn. Asking `hasThemeIcon` first matters because `fromTheme` can
    // return an empty icon for a missing name.
    for (const QString& name : found->second.themeNames)
        if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    return drawn(found->second.fallbackGlyph);
}

} // namespace vantle
