#include "app/model/SlideContentMode.h"

#include "platform/core/Json.h"

namespace vantle {

QString rawValue(SlideContentMode mode)
{
    switch (mode) {
    case SlideContentMode::fit: return QStringLiteral("fit");
    case SlideContentMode::fill: return QStringLiteral("fill");
    }
    return {};
}

std::optional<SlideContentMode> slideContentModeFromRawValue(const QString& raw)
{
    for (SlideContentMode mode : {SlideContentMode::fit, SlideContentMode::fill})
        if (rawValue(mode) == raw) return mode;
    return std::nullopt;
}

SlideContentMode slideContentModeFromJson(const Json& json)
{
    const QString raw = json::toQString(json);
    if (auto mode = slideContentModeFromRawValue(raw)) return *mode;
    throw CodingError("unknown background mode \"" + raw.toStdString() + "\"");
}

} // namespace vantle
