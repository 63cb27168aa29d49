// The background colour of a slide design, as sRGB components (0 to 1 for ordinary
// colours); `SlideDesign::Color`.
#pragma once

#include "platform/core/JsonFwd.h"

#include <QColor>

#include <optional>

namespace vantle {

struct SlideDesignColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    // The colour converted to sRGB. An invalid colour (one the picker could not express)
    // gives none, and the caller leaves the design as it was.
    static std::optional<SlideDesignColor> fromColor(const QColor& color);

    friend bool operator==(const SlideDesignColor&, const SlideDesignColor&) = default;

    // {"red","green","blue","alpha"}, in that order.
    Json toJson() const;
    // Throws CodingError unless all four components are numbers.
    static SlideDesignColor fromJson(const Json& json);
};

} // namespace vantle
