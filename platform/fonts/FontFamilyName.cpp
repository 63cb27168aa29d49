/*
 * Strips the foundry suffix from family names, then drops the repeats that stripping creates.
 */
#include "platform/fonts/FontFamilyName.h"

#include <QFontDatabase>
#include <QSet>

namespace vantle {

QString FontFamilyName::withoutFoundry(const QString& family)
{
    // The database appends " [foundry]"; a family's own name never ends in a bracket.
    if (!family.endsWith(u']')) return family;
    const qsizetype open = family.lastIndexOf(QLatin1String(" ["));
    // With no " [" the index is -1, and at 0 nothing would be left of the name, so both keep the
    // text whole.
    if (open <= 0) return family;
    return family.left(open).trimmed();
}

QStringList FontFamilyName::distinct(const QStringList& families)
{
    QStringList names;
    QSet<QString> seen;
    for (const QString& family : families) {
        const QString name = withoutFoundry(family);
        // "Nimbus Sans [urw]" and "Nimbus Sans [UKWN]" both arrive here as "Nimbus Sans"; the
        // second is skipped.
        if (seen.contains(name)) continue;
        seen.insert(name);
        names.append(name);
    }
    return names;
}

QStringList FontFamilyName::installed() { return distinct(QFontDatabase::families()); }

} // namespace vantle
