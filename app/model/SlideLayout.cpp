/*
 * Maps each slide layout to its stored string and hands both readers the same list of cases to
 * search.
 */
#include "app/model/SlideLayout.h"

#include "platform/core/RawValue.h"

namespace vantle {

QString rawValue(SlideLayout layout)
{
    switch (layout) {
    case SlideLayout::lowerThird: return QStringLiteral("lower-third");
    case SlideLayout::left: return QStringLiteral("left");
    case SlideLayout::right: return QStringLiteral("right");
    case SlideLayout::center: return QStringLiteral("center");
    case SlideLayout::upperThird: return QStringLiteral("upper-third");
    case SlideLayout::fullScreenEphemeral: return QStringLiteral("full-screen");
    }
    // Reached only by a value outside the enumeration, such as one made by a cast; the result is
    // then a null string.
    return {};
}

std::optional<SlideLayout> slideLayoutFromRawValue(const QString& raw)
{
    return caseFromRawValue(allSlideLayouts, raw);
}

SlideLayout slideLayoutFromJson(const Json& json)
{
    return caseFromJson(allSlideLayouts, json, "slide layout");
}

} // namespace vantle
