#include "app/model/SlideDesignBackgroundStyle.h"

#include "platform/core/RawValue.h"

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
    return caseFromRawValue(allSlideDesignBackgroundStyles, raw);
}

} // namespace vantle
