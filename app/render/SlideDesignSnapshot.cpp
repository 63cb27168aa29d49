/*
 * Reads three design values into an aggregate, whose field order the braces must follow.
 */
#include "app/render/SlideDesignSnapshot.h"

#include "app/model/SlideDesign.h"

namespace vantle {

SlideDesignSnapshot SlideDesignSnapshot::of(const SlideDesign& design)
{
    return {design.backgroundStyle.get(), design.backgroundColor.get(), design.padding.get()};
}

} // namespace vantle
