#include "app/model/SlideDesignBackgroundStyle.h"

namespace vantle {

QString rawValue(SlideDesignBackgroundStyle style)
{
    switch (style) {
    case SlideDesignBackgroundStyle::transparent: return QStringLiteral("transparent");
    case SlideDesignBackgroundStyle::union_: return QStringLiteral("union");
    case SlideDesignBackgroundStyle::individual: return QStringLiteral("individual");
    }
    return {};
}

std::optional<SlideDesignBackgroundStyle> slideDesignBackgroundStyleFromRawValue(const QString& raw)
{
    for (SlideDesignBackgroundStyle style : allSlideDesignBackgroundStyles)
        if (rawValue(style) == raw) return style;
    return std::nullopt;
}

} // namespace vantle
