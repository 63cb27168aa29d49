/*
 * Checks the desktop's fixed font by the face it resolves to. If that face is proportional, only
 * the family is replaced and the size stays. The search tries the ranked list first, then the
 * whole font database.
 */
#include "platform/fonts/FixedPitchFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace vantle {

namespace {
// Common monospaced families, best first.
const QStringList& preferredFamilies()
{
    static const QStringList families = {
        QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"), QStringLiteral("Noto Mono"),
        QStringLiteral("Noto Sans Mono"),   QStringLiteral("Ubuntu Mono"),     QStringLiteral("Source Code Pro"),
        QStringLiteral("Hack"),             QStringLiteral("FreeMono"),        QStringLiteral("Nimbus Mono PS"),
        QStringLiteral("Courier New"),
    };
    return families;
}

// A fixed-pitch family the machine has, or an empty name.
QString fixedPitchFamily()
{
    for (const QString& family : preferredFamilies())
        if (QFontDatabase::isFixedPitch(family)) return family;
    QString unscalable;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family) || !QFontDatabase::isFixedPitch(family)) continue;
        if (QFontDatabase::isSmoothlyScalable(family)) return family;
        // Only the first unscalable family is remembered, as a fallback for when the loop ends
        // without meeting a scalable one.
        if (unscalable.isEmpty()) unscalable = family;
    }
    return unscalable;
}
} // namespace

QFont FixedPitchFont::system()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // QFont holds just the request; QFontInfo describes the face actually matched, so a
    // proportional substitute shows up here.
    if (QFontInfo(font).fixedPitch()) return font;
    const QString family = fixedPitchFamily();
    if (family.isEmpty()) return font;
    font.setFamilies({family});
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

} // namespace vantle
