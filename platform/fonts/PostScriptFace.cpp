#include "platform/fonts/PostScriptFace.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vantle {

std::optional<PostScriptFace> PostScriptFace::find(const QString& name)
{
    if (name.isEmpty()) return std::nullopt;
    const QByteArray utf8 = name.toUtf8();
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr), &FcObjectSetDestroy);
    if (!pattern || !objects ||
        !FcPatternAddString(pattern.get(), FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(utf8.constData())))
        return std::nullopt;
    // The application's fonts are listed too: Qt adds the ones it loads to fontconfig.
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(FcFontList(nullptr, pattern.get(), objects.get()),
                                                                &FcFontSetDestroy);
    if (!set) return std::nullopt;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        // Listing compares names without regard to case, blanks and hyphens: "DejaVu Sans",
        // a family's name, would find "DejaVuSans".
        FcChar8* listed = nullptr;
        if (FcPatternGetString(font, FC_POSTSCRIPT_NAME, 0, &listed) != FcResultMatch || !listed ||
            QString::fromUtf8(reinterpret_cast<const char*>(listed)) != name)
            continue;
        FcChar8* family = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch || !family) continue;
        PostScriptFace face;
        face.family = QString::fromUtf8(reinterpret_cast<const char*>(family));
        // Integer weights read as doubles too; a variable font's range leaves the default.
        if (double weight = 0; FcPatternGetDouble(font, FC_WEIGHT, 0, &weight) == FcResultMatch)
            face.weight = std::clamp(int(std::lround(FcWeightToOpenTypeDouble(weight))), 1, 1000);
        if (int slant = FC_SLANT_ROMAN; FcPatternGetInteger(font, FC_SLANT, 0, &slant) == FcResultMatch)
            face.style = slant == FC_SLANT_ROMAN ? QFont::StyleNormal
                         : slant == FC_SLANT_OBLIQUE ? QFont::StyleOblique
                                                     : QFont::StyleItalic;
        if (int width = FC_WIDTH_NORMAL; FcPatternGetInteger(font, FC_WIDTH, 0, &width) == FcResultMatch)
            face.stretch = width;
        return face;
    }
    return std::nullopt;
}

} // namespace vantle
