/*
 * Turns a PostScript font name into something Qt can draw with, narrowing from the exact face to a
 * family and then to a substitute. face() tries the installed face first and leaves the rest to
 * family(), and font() builds the QFont from the result. Both lookups keep their answers in
 * process-wide caches, each behind its own mutex, so a font installed later does not change a name
 * that was already asked for.
 */
#include "app/render/SlideFont.h"

#include "platform/fonts/FontFamilyName.h"
#include "platform/fonts/PostScriptFace.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace vantle {

namespace {

// Brings both sides of a comparison to one form: "Helvetica Neue" and "HelveticaNeue" both become
// "helveticaneue".
QString squeezed(QString name)
{
    name.remove(QLatin1Char(' '));
    name.remove(QLatin1Char('-'));
    return name.toLower();
}

// Look-alikes by the PostScript family prefix, best first.
const std::vector<std::pair<QString, QStringList>>& lookAlikes()
{
    // The keys are compared with squeezed names, so a new key must be lower case without spaces or
    // hyphens, or it never matches.
    static const std::vector<std::pair<QString, QStringList>> table{
        {QStringLiteral("helvetica"), {QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans")}},
        {QStringLiteral("arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")}},
        {QStringLiteral("sfpro"), {QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans")}},
        {QStringLiteral("avenir"), {QStringLiteral("URW Gothic"), QStringLiteral("Nimbus Sans")}},
        {QStringLiteral("futura"), {QStringLiteral("URW Gothic"), QStringLiteral("Nimbus Sans")}},
        {QStringLiteral("times"), {QStringLiteral("Nimbus Roman"), QStringLiteral("Liberation Serif"),
                                   QStringLiteral("DejaVu Serif")}},
        {QStringLiteral("georgia"), {QStringLiteral("C059"), QStringLiteral("Nimbus Roman"),
                                     QStringLiteral("DejaVu Serif")}},
        {QStringLiteral("courier"), {QStringLiteral("Nimbus Mono PS"), QStringLiteral("Liberation Mono"),
                                     QStringLiteral("DejaVu Sans Mono")}},
        {QStringLiteral("menlo"), {QStringLiteral("DejaVu Sans Mono")}},
    };
    return table;
}

// The installed family a PostScript name names, by its family part or as a whole.
std::optional<QString> installedFamily(const QString& postScriptName, const QStringList& installed)
{
    QHash<QString, QString> bySqueezedName;
    // If two families squeeze to the same key, the later one in the list replaces the earlier.
    for (const QString& family : installed) bySqueezedName.insert(squeezed(family), family);

    // The family part of a PostScript name is everything before the style suffix.
    const QString familyPart = postScriptName.section(QLatin1Char('-'), 0, 0);
    if (const auto it = bySqueezedName.find(squeezed(familyPart)); it != bySqueezedName.end()) return *it;
    // Catches a family whose own name holds a hyphen, which the cut at the first hyphen would have
    // shortened.
    if (const auto it = bySqueezedName.find(squeezed(postScriptName)); it != bySqueezedName.end()) return *it;
    return std::nullopt;
}

QString resolve(const QString& postScriptName)
{
    // Families made by several foundries are listed once per foundry; the name is the family's.
    const QStringList installed = FontFamilyName::installed();
    if (auto family = installedFamily(postScriptName, installed)) return *family;

    const QString familyPart = postScriptName.section(QLatin1Char('-'), 0, 0);
    const QString key = squeezed(familyPart);
    for (const auto& [prefix, candidates] : lookAlikes()) {
        // A prefix is enough, so "helveticaneue" takes the "helvetica" row. When none of a row's
        // candidates is installed, the loop runs on and the system family is returned.
        if (!key.startsWith(prefix)) continue;
        for (const QString& candidate : candidates)
            if (installed.contains(candidate)) return candidate;
    }
    return SlideFont::systemFamily();
}

} // namespace

QString SlideFont::family(const QString& postScriptName)
{
    static QMutex mutex;
    static QHash<QString, QString> cache;
    // Held while resolving too, so a name asked for by two threads at once is resolved once.
    QMutexLocker lock(&mutex);
    if (const auto it = cache.find(postScriptName); it != cache.end()) return *it;
    const QString family = resolve(postScriptName);
    cache.insert(postScriptName, family);
    return family;
}

double SlideFont::clampedSize(double size)
{
    // std::clamp hands NaN back unchanged, because every comparison with it is false.
    if (std::isnan(size)) return minimumSize;
    return std::clamp(size, minimumSize, maximumSize);
}

SlideFont::Face SlideFont::face(const QString& fontName)
{
    static QMutex mutex;
    static QHash<QString, Face> cache;
    {
        // The lock covers only the lookup and, below, the insert. Two threads may therefore
        // resolve the same name at once, and the later insert overwrites the earlier entry.
        QMutexLocker lock(&mutex);
        if (const auto it = cache.find(fontName); it != cache.end()) return *it;
    }
    Face face;
    if (const std::optional<PostScriptFace> installed = PostScriptFace::find(fontName))
        face = {installed->family, installed->weight, installed->style, installed->stretch};
    else
        face.family = family(fontName);
    QMutexLocker lock(&mutex);
    cache.insert(fontName, face);
    return face;
}

bool SlideFont::isInstalled(const QString& postScriptName)
{
    return installedFamily(postScriptName, FontFamilyName::installed()).has_value();
}

QString SlideFont::systemFamily() { return QStringLiteral("DejaVu Sans"); }

QString SlideFont::systemSerifFamily() { return QStringLiteral("DejaVu Serif"); }

QFont SlideFont::font(const QString& family, double pixelSize, bool bold, bool italic)
{
    return font(Face{family, bold ? QFont::Bold : QFont::Normal}, pixelSize, italic);
}

QFont SlideFont::font(const Face& face, double pixelSize, bool italic)
{
    QFont font(face.family);
    // Qt takes whole pixels and rejects sizes of zero or less: 0.4 rounds to 0 and is raised to 1.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setWeight(QFont::Weight(face.weight));
    // Only an upright face is slanted; one that is already italic or oblique keeps its own style.
    font.setStyle(italic && face.style == QFont::StyleNormal ? QFont::StyleItalic : face.style);
    // Left unset for an upright width, so no face of the family is excluded by it.
    if (face.stretch != QFont::Unstretched) font.setStretch(face.stretch);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

} // namespace vantle
