// How a slide's background image fills the slide; `Slide::ContentMode`.
#pragma once

#include "platform/core/JsonFwd.h"

#include <QString>

#include <optional>

namespace vantle {

enum class SlideContentMode { fit, fill };

// Also the value's identity and its stored form.
QString rawValue(SlideContentMode mode);
std::optional<SlideContentMode> slideContentModeFromRawValue(const QString& raw);
// Throws CodingError for anything but "fit" or "fill".
SlideContentMode slideContentModeFromJson(const Json& json);

} // namespace vantle
