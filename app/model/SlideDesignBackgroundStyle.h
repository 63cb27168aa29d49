// Where a slide design's colour goes behind the slide's elements;
// `SlideDesign::BackgroundStyle`.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace vantle {

// `union_`: one coloured area around all elements together ("union"; the trailing
// underscore only because `union` is a keyword). `individual`: one area per element.
enum class SlideDesignBackgroundStyle { transparent, union_, individual };

// Declaration order.
inline constexpr std::array<SlideDesignBackgroundStyle, 3> allSlideDesignBackgroundStyles{
    SlideDesignBackgroundStyle::transparent, SlideDesignBackgroundStyle::union_,
    SlideDesignBackgroundStyle::individual};

// Also the value's identity and its stored form.
QString rawValue(SlideDesignBackgroundStyle style);
// Exactly "transparent", "union" or "individual"; anything else gives none.
std::optional<SlideDesignBackgroundStyle> slideDesignBackgroundStyleFromRawValue(const QString& raw);

} // namespace vantle
