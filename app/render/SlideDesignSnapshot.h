// The values of a slide design at one moment, for the render queue, which must not read
// the design object that the inspector edits on the main thread.
#pragma once

#include "app/model/SlideDesignBackgroundStyle.h"
#include "app/model/SlideDesignColor.h"

#include <optional>

namespace vantle {

class SlideDesign;

struct SlideDesignSnapshot {
    SlideDesignBackgroundStyle backgroundStyle = SlideDesignBackgroundStyle::transparent;
    std::optional<SlideDesignColor> backgroundColor;
    double padding = 40;

    // Main thread: copies the design's current values.
    static SlideDesignSnapshot of(const SlideDesign& design);

    friend bool operator==(const SlideDesignSnapshot&, const SlideDesignSnapshot&) = default;
};

} // namespace vantle
