#include "app/model/SlideLayout.h"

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
    return {};
}

std::optional<SlideLayout> slideLayoutFromRawValue(const QString& raw)
{
    for (SlideLayout layout : allSlideLayouts)
        if (rawValue(layout) == raw) return layout;
    return std::nullopt;
}

SlideLayout slideLayoutFromJson(const Json& json)
{
    const QString raw = json::toQString(json);
    if (auto layout = slideLayoutFromRawValue(raw)) return *layout;
    throw CodingError("unknown slide layout \"" + raw.toStdString() + "\"");
}

} // namespace vantle
