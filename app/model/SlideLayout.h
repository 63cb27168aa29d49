// Where a slide's elements are placed on the picture; `Slide::Layout`.
#pragma once

#include "platform/core/JsonFwd.h"

#include <QString>

#include <array>
#include <optional>

namespace vantle {

// `fullScreenEphemeral` ("full-screen") is the layout of temporary slides; stored slides
// that carry it are converted to `center` when read.
enum class SlideLayout { lowerThird, left, right, center, upperThird, fullScreenEphemeral };

// Declaration order.
inline constexpr std::array<SlideLayout, 6> allSlideLayouts{
    SlideLayout::lowerThird, SlideLayout::left,       SlideLayout::right,
    SlideLayout::center,     SlideLayout::upperThird, SlideLayout::fullScreenEphemeral};

// Also the value's identity and its stored form.
QString rawValue(SlideLayout layout);
std::optional<SlideLayout> slideLayoutFromRawValue(const QString& raw);
// Throws CodingError for anything but one of the six raw values.
SlideLayout slideLayoutFromJson(const Json& json);

} // namespace vantle
