/*
 * Answers font queries from fontconfig. listFaces() reads the faces into plain structs that own
 * their strings, and the two public queries filter, deduplicate and sort that list. Nothing is
 * cached here: each query lists the faces again, so asking for the members of many families
 * repeats the whole listing.
 */
#include "app/editor/inspector/FontManager.h"

#include <fontconfig/fontconfig.h>

#include <QMap>

#include <algorithm>
#include <memory>

namespace vantle {

namespace {

struct Face {
    QString family;
    QString postScriptName;
    QString style;
    int weight = 0;
    int slant = 0;
};

QString stringOf(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    // The string belongs to the pattern and must not be freed; index 0 takes the first value where
    // a face has several, such as localised family names.
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

int intOf(FcPattern* pattern, const char* object)
{
    // Stays 0 when the property is missing or is not a single number, as with the weight range of
    // a variable font.
    int value = 0;
    FcPatternGetInteger(pattern, object, 0, &value);
    return value;
}

// Every scalable face fontconfig lists, with the names documents store.
QList<Face> listFaces()
{
    QList<Face> faces;
    // An empty pattern restricts nothing; the object set names the properties each listed font
    // carries, so a new Face field needs its property added there.
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_POSTSCRIPT_NAME, FC_STYLE, FC_WEIGHT, FC_SLANT, nullptr), &FcObjectSetDestroy);
    if (!pattern || !objects) return faces;
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(FcFontList(nullptr, pattern.get(), objects.get()),
                                                                &FcFontSetDestroy);
    if (!set) return faces;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        Face face{stringOf(font, FC_FAMILY), stringOf(font, FC_POSTSCRIPT_NAME), stringOf(font, FC_STYLE),
                  intOf(font, FC_WEIGHT), intOf(font, FC_SLANT)};
        if (!face.family.isEmpty()) faces.append(face);
    }
    return faces;
}

} // namespace

FontManager& FontManager::shared()
{
    static FontManager manager;
    return manager;
}

QStringList FontManager::availableFontFamilies() const
{
    QStringList families;
    for (const Face& face : listFaces())
        if (!families.contains(face.family)) families.append(face.family);
    std::sort(families.begin(), families.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return families;
}

std::optional<QList<QVariantList>> FontManager::availableMembers(const QString& family) const
{
    QList<Face> members;
    // The first face with a given PostScript name wins; later ones are skipped.
    for (const Face& face : listFaces())
        if (face.family == family && !face.postScriptName.isEmpty() &&
            std::none_of(members.begin(), members.end(),
                         [&](const Face& m) { return m.postScriptName == face.postScriptName; }))
            members.append(face);
    // Also none for a family whose faces all lack a PostScript name.
    if (members.isEmpty()) return std::nullopt;
    // Lightest first, upright before italic, as a font menu lists them.
    std::stable_sort(members.begin(), members.end(), [](const Face& a, const Face& b) {
        // With fontconfig's values, Regular (80, 0) comes first, then Italic (80, 100), then Bold
        // (200, 0); the style name decides between equal weight and slant.
        return std::tie(a.weight, a.slant, a.style) < std::tie(b.weight, b.slant, b.style);
    });
    QList<QVariantList> descriptions;
    for (const Face& face : members) descriptions.append({face.postScriptName, face.style, face.weight, face.slant});
    return descriptions;
}

} // namespace vantle
